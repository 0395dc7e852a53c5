\name{base_rates}
\alias{base_rates}
\title{Base rates of abnormal scores across a battery}
\description{
How often healthy people show \eqn{j} or more abnormal results among a
battery's \eqn{k} tests, from the tests' correlation matrix: scores below
the cut (\code{"low"}), scores abnormally far from the person's own mean
(\code{"deviation"}) or pairs of scores abnormally far apart
(\code{"pairwise"}). Exact for one test and for independent tests under the
low rule, by Monte Carlo otherwise. The same figures as
\code{talvern-cli base-rates}.
}
\usage{
base_rates(correlations, abnormal = "low", cut = 5, cut_z = NULL, tail = "two", simulations = 1e6,
           seed = NULL, threads = 1)
}
\arguments{
  \item{correlations}{the tests' correlation matrix (a matrix or data frame; its column names name the tests).}
  \item{abnormal}{\code{"low"}, \code{"deviation"} or \code{"pairwise"}.}
  \item{cut}{the cut as a percentage of the population.}
  \item{cut_z}{instead of \code{cut}: the cut as a z score.}
  \item{tail}{for the deviation rule: \code{"two"} (either way) or \code{"low"} (below the mean).}
  \item{simulations}{the Monte Carlo draws.}
  \item{seed}{the seed of the draws (see \code{\link{deficit}}).}
  \item{threads}{threads of the draws; the figures do not depend on it.}
}
\value{
A data frame with the columns \code{j}, \code{p} (the proportion with
\code{j} or more abnormal results) and \code{se} (its Monte Carlo standard
error, 0 when exact), one row per count.
}
\examples{
r <- matrix(c(1, .55, .42, .55, 1, .5, .42, .5, 1), 3)
base_rates(r, simulations = 1e5, seed = 1)
base_rates(diag(4), cut = 10)
}
