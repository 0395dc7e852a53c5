\name{power}
\alias{power}
\title{Power and sample size of the single-case tests}
\description{
The probability that a test finds a patient's expected effect at the level
\code{alpha} with \code{n} controls from the population given by \code{mean},
\code{sd} and \code{r}; exact for \code{"td"} (the deficit test) and
\code{"udt"}, which also search for the smallest \code{n} reaching \code{target};
by simulation for \code{"rsdt"}, \code{"btd"}, \code{"bsdt"} and
\code{"btd-cov"} (with one covariate), with the Monte Carlo standard error.
The same figures as \code{talvern-cli power}.
}
\usage{
power(test, case, mean = 0, sd = 1, r = NULL, n = NULL, target = NULL, alternative = NULL,
      alpha = 0.05, covariate = c(0, 1), covariate_r = NULL, case_covariate = NULL,
      step_gain = 0.005, simulations = 10000, draws = 1000, seed = NULL, threads = 1)
}
\arguments{
  \item{test}{\code{"td"}, \code{"udt"}, \code{"rsdt"}, \code{"btd"}, \code{"bsdt"} or \code{"btd-cov"}.}
  \item{case}{the patient's expected score; two (x, y) for the tests of two tasks.}
  \item{mean, sd}{the population's means and standard deviations (one, or x and y).}
  \item{r}{the population correlation of two tasks.}
  \item{n}{the numbers of controls.}
  \item{target}{instead of \code{n}: the power whose smallest \code{n} is searched (td, udt).}
  \item{alternative}{\code{"less"}, \code{"greater"} or \code{"two.sided"}; by default
    less for one task and two-sided for two.}
  \item{alpha}{the level of the test.}
  \item{covariate}{btd-cov: the covariate's population mean and standard deviation.}
  \item{covariate_r}{btd-cov: the correlation of the task and the covariate.}
  \item{case_covariate}{btd-cov: the patient's covariate.}
  \item{step_gain}{the search stops as not reachable when the power gains less than
    this from one n to the next.}
  \item{simulations}{the simulations per n.}
  \item{draws}{the Bayesian tests' own draws per simulation.}
  \item{seed}{the seed of the simulations (see \code{\link{deficit}}).}
  \item{threads}{threads of the simulations; the figures do not depend on it.}
}
\value{
A data frame with the columns \code{test}, \code{n}, \code{alternative},
\code{alpha}, \code{effect}, \code{power}, \code{se}, \code{simulations} and
\code{seed}, one row per \code{n} (every n tried by a search, which is also
described by the attribute \code{search}).
}
\examples{
power("td", case = 70, mean = 100, sd = 15, n = c(10, 20, 30))
power("udt", case = c(70, 100), mean = c(100, 100), sd = c(15, 15), r = 0.5, target = 0.8)
}
