\name{profile}
\alias{profile}
\title{Abnormality of a whole profile of scores}
\description{
How unusual each patient's profile of \eqn{k} scores is against controls:
the Mahalanobis index \code{lambda}, Hotelling's test (\code{T2}, \code{F},
\code{p_F}), and the proportion of the population with a more unusual
profile, median-unbiased (\code{p_D}) and modified by a prior
(\code{p_MD}), with their intervals. With \code{cut}, the count of the
patient's scores below that percentage (\code{abnormal}) and the proportion
of healthy people with as many or more (\code{base_rate}, see
\code{\link{base_rates}}). The same figures as \code{talvern-cli profile}.
}
\usage{
profile(scores, controls = NULL, mean = NULL, cov = NULL, n = NULL, norms = NULL, population = FALSE,
        level = 0.95, cut = NULL, simulations = 1e6, seed = NULL, threads = 1, id = NULL)
}
\arguments{
  \item{scores}{one row per patient, one column per test (a vector for one patient).}
  \item{controls}{the controls' raw scores, with the columns of \code{scores}.}
  \item{mean, cov, n}{instead: the controls' mean vector, covariance matrix (n - 1 divisor) and size.}
  \item{norms}{instead: list(n, mean, sd, cor) as for \code{\link{deficit}}.}
  \item{population}{the figures describe the population itself, not a sample.}
  \item{level}{the level of the intervals.}
  \item{cut}{a percentage: counts the scores below it, with the count's base rate.}
  \item{simulations, seed, threads}{the base rate's draws (see \code{\link{base_rates}}).}
  \item{id}{the patients' ids.}
}
\value{
A data frame with the columns of \code{talvern-cli profile}: \code{id},
\code{k}, \code{n}, \code{lambda}, \code{distance}, \code{T2}, \code{F},
\code{df1}, \code{df2}, \code{p_F}, \code{p_chi2}, \code{p_D},
\code{p_D_lo}, \code{p_D_hi}, \code{p_MD}, \code{p_MD_lo}, \code{p_MD_hi},
\code{abnormal}, \code{base_rate} and \code{error}; the p columns are
proportions.
}
\examples{
profile(c(a = 7, b = 35), mean = c(10, 50), cov = matrix(c(4, 6, 6, 100), 2), n = 30)
}
