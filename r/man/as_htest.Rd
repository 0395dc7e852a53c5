\name{as_htest}
\alias{as_htest}
\title{One patient's result as a test object}
\description{
One row of a table that \code{\link{deficit}} or \code{\link{dissociation}}
returned, as an object of class \code{"htest"}, which prints as
\code{t.test}'s results do: the t statistic, its degrees of freedom, the p
value, the percentage of controls as the estimate with its interval.
}
\usage{
as_htest(x, row = 1)
}
\arguments{
  \item{x}{the whole table that \code{deficit} or \code{dissociation} returned.}
  \item{row}{the patient's row.}
}
\value{An object of class \code{"htest"}.}
\examples{
as_htest(deficit(70, mean = 100, sd = 15, n = 20))
}
