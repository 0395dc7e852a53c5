\name{deficit}
\alias{deficit}
\title{A deficit on one task, with or without covariates}
\description{
Tests each patient's score on one task against a control sample: the
single-case t test for a deficit, or with covariates the exact test of the
obtained against the score predicted from the patient's covariates by the
controls' regression, with the percentage of controls below the patient and
the effect size, each with its interval; with \code{bayes = TRUE} also the
Bayesian test. Vectorised over patients: one row per patient, the same
columns and the same figures as \code{talvern-cli deficit --format json}.
}
\usage{
deficit(score, mean, sd, n, covariates = NULL, norms = NULL, controls = NULL,
        alternative = "less", level = 0.95, bayes = FALSE, draws = 100000, seed = NULL,
        data = NULL, id = NULL)
}
\arguments{
  \item{score}{the patients' scores on the task, or a formula \code{task ~ covariates}
    (\code{task ~ 1} without covariates) whose variables are columns of \code{data}
    and of \code{controls} or \code{norms}.}
  \item{mean, sd, n}{the controls' mean, standard deviation and size on the task
    (no covariates).}
  \item{covariates}{a matrix or data frame of the patients' covariates, one row per
    patient, its columns named as in \code{controls} or \code{norms}.}
  \item{norms}{the controls' summary figures: a list with \code{n}, \code{mean} and
    \code{sd} (named by variable) and \code{cor}, their correlation matrix. Without
    a formula the task is the first variable.}
  \item{controls}{the controls' raw scores: a numeric vector of the task, or a data
    frame (without a formula the task is its first column); rows with a missing
    value are dropped.}
  \item{alternative}{\code{"less"} (a deficit is a low score), \code{"greater"}
    (where higher is worse) or \code{"two.sided"}.}
  \item{level}{the level of the intervals, 0.5 to 0.999.}
  \item{bayes}{whether to add the Bayesian test (columns \code{b_p} to \code{seed}).}
  \item{draws}{the Bayesian test's draws, 1 to 10^7.}
  \item{seed}{the seed of the draws, a whole number from 0 to 2^53; \code{NULL} takes
    one from R's random numbers, so that \code{set.seed()} repeats a run.}
  \item{data}{with a formula: the patients' data frame (an \code{id} column names the rows).}
  \item{id}{the patients' ids; by default \code{data}'s id column, the names of
    \code{score} or the row numbers.}
}
\value{
A data frame, one row per patient: \code{id}, \code{task}, \code{covariates},
\code{n}, \code{df}, \code{predicted} (the score predicted from the covariates,
the control mean without), \code{s} (its standard error of estimate), \code{t},
\code{p} (per the alternative), \code{pct}, \code{pct_lo}, \code{pct_hi} (the
percentage of controls below the patient: the predictive estimate, the
posterior mean, with its interval), \code{pct_median} (the median-unbiased
estimate, the posterior median), \code{z}, \code{z_lo}, \code{z_hi}
(the effect size), \code{extrapolated} (a covariate outside the controls' range),
with \code{bayes} the Bayesian test's \code{b_p}, \code{b_pct}, \code{b_pct_lo},
\code{b_pct_hi}, \code{b_z_lo}, \code{b_z_hi}, \code{draws} and \code{seed}, and
\code{error}: why a row has no figures (\code{NA} when it has). Convert a row with
\code{\link{as_htest}}.
}
\examples{
deficit(c(70, 95), mean = 100, sd = 15, n = 20)
norms <- list(n = 160, mean = c(memory = 41.3, age = 63.8), sd = c(memory = 13.2, age = 8.42),
              cor = matrix(c(1, -0.58, -0.58, 1), 2))
patients <- data.frame(id = c("P01", "P02"), memory = c(41, 25), age = c(26, 71))
deficit(memory ~ age, data = patients, norms = norms)
}
