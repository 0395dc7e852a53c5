\name{talvern-package}
\alias{talvern-package}
\alias{talvern}
\docType{package}
\title{Single-case statistics for neuropsychology}
\description{
Tests patients against control samples with the figures of the command-line
program talvern-cli: \code{\link{deficit}}, \code{\link{dissociation}},
\code{\link{power}}, and \code{\link{as_htest}} for one patient's result.
}
