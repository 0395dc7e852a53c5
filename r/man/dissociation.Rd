\name{dissociation}
\alias{dissociation}
\title{A dissociation between two tasks}
\description{
Tests each patient's two scores against a control sample: the revised
standardized (or unstandardized) difference test, the deficit test on each
task with the limits of its estimate, and the verdict (strong, classical or no
dissociation); with \code{extras = TRUE} also the effect sizes with their
intervals and the Bayesian tests. With covariates each task is tested against
the score predicted from the patient's covariates, and the verdict rests on
the Bayesian difference test with covariates (so it needs the extras).
Vectorised over patients, with the same columns and figures as
\code{talvern-cli --format json}.
}
\usage{
dissociation(x, y, mean_x, sd_x, mean_y, sd_y, r, n, test = "rsdt", extras = FALSE,
             controls = NULL, norms = NULL, covariates = NULL, data = NULL, id = NULL,
             draws = 100000, seed = NULL, prior = "standard")
}
\arguments{
  \item{x, y}{the patients' scores on the two tasks; or \code{x} a formula
    \code{task_x + task_y ~ covariates} (\code{~ 1} without covariates) over the
    columns of \code{data} and of \code{controls} or \code{norms}.}
  \item{mean_x, sd_x, mean_y, sd_y, r, n}{the controls' summary figures.}
  \item{test}{the difference test: \code{"rsdt"} (revised standardized) or
    \code{"udt"} (unstandardized).}
  \item{extras}{whether to add the effect sizes and the Bayesian tests.}
  \item{controls}{the controls' raw scores, a data frame (without a formula the two
    tasks are its first two columns); rows with a missing value are dropped.}
  \item{norms}{summary figures over tasks and covariates, as for \code{\link{deficit}}.}
  \item{covariates}{the patients' covariates, one row per patient.}
  \item{data}{with a formula: the patients' data frame.}
  \item{id}{the patients' ids.}
  \item{draws}{the Bayesian tests' draws, 1 to 10^7.}
  \item{seed}{the seed of the draws (see \code{\link{deficit}}).}
  \item{prior}{the Bayesian difference test's prior: \code{"standard"} or
    \code{"calibrated"} (at least four controls).}
}
\value{
A data frame, one row per patient, with the columns \code{id}, \code{zX},
\code{zY}, \code{test}, \code{t}, \code{df}, \code{p_two_tailed}, \code{pct},
\code{pct_lo}, \code{pct_hi}, \code{tX}, \code{pX}, \code{pctX},
\code{pctX_lo}, \code{pctX_hi}, \code{tY}, \code{pY}, \code{pctY},
\code{pctY_lo}, \code{pctY_hi}, \code{verdict}, with the extras \code{zccX}
to \code{seed}, with covariates (or norms) a \code{note} on the columns that
stay \code{NA}, and \code{error}.
}
\examples{
dissociation(c(61.5, 99), c(98, 64.5), mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15,
             r = 0.5, n = 20)
}
