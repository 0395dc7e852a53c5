\name{change}
\alias{change}
\title{A patient's change between two testings}
\description{
Tests each patient's change from a baseline to a retest against controls
tested twice on the same test: the exact test of the retest against the
score predicted from the baseline by the controls' regression of retest on
baseline (the test of the obtained against the predicted score with the
baseline as covariate), with the percentage of controls with a lower
discrepancy and the effect size, each with its interval, seven
reliable-change indices and, with \code{bayes = TRUE}, the Bayesian test.
Vectorised over patients: one row per patient, the same columns and the same
figures as \code{talvern-cli change --format json}.
}
\usage{
change(t1, t2, m1, sd1, m2, sd2, r, n, controls = NULL, reliability = NULL,
       alternative = "less", level = 0.95, bayes = FALSE, draws = 100000, seed = NULL,
       data = NULL, id = NULL)
}
\arguments{
  \item{t1}{the patients' baseline scores, or a formula \code{retest ~ baseline}
    whose variables are columns of \code{data} (and of \code{controls}).}
  \item{t2}{the patients' retest scores (not with a formula).}
  \item{m1, sd1, m2, sd2, r, n}{the controls' baseline mean and SD, retest mean and
    SD, test-retest correlation and size.}
  \item{controls}{the controls' raw scores instead: a data frame or matrix with two
    columns, baseline then retest (with a formula, the columns it names); rows with a
    missing value are dropped.}
  \item{reliability}{the reliability of the reliable-change indices, between 0 and 1;
    by default the controls' test-retest correlation.}
  \item{alternative}{\code{"less"} (a decline), \code{"greater"} (a gain) or
    \code{"two.sided"}.}
  \item{level}{the level of the intervals, 0.5 to 0.999.}
  \item{bayes}{whether to add the Bayesian test (columns \code{b_p} to \code{seed}).}
  \item{draws}{the Bayesian test's draws, 1 to 10^7.}
  \item{seed}{the seed of the draws, a whole number from 0 to 2^53; \code{NULL} takes
    one from R's random numbers, so that \code{set.seed()} repeats a run.}
  \item{data}{with a formula: the patients' data frame (an \code{id} column names the rows).}
  \item{id}{the patients' ids; by default \code{data}'s id column, the names of
    \code{t1} or the row numbers.}
}
\value{
A data frame, one row per patient: \code{id}, \code{t1}, \code{t2}, \code{slope},
\code{intercept}, \code{predicted} (the retest predicted from the baseline),
\code{s} (the standard error of estimate), \code{t}, \code{df}, \code{p} (per the
alternative), \code{pct}, \code{pct_lo}, \code{pct_hi}, \code{pct_median} (the
percentage of controls with a lower discrepancy, its interval and its
median-unbiased estimate), \code{z}, \code{z_lo}, \code{z_hi} (the effect size),
the reliable-change indices with their two-tailed p (\code{rci_plain} to
\code{rci_srb_sample_p}), with \code{bayes} the Bayesian test's \code{b_p} to
\code{seed}, and \code{error}: why a row has no figures (\code{NA} when it has).
A baseline outside the controls' range (raw scores) or more than 2.5 SD from their
mean gives a warning. Convert a row with \code{\link{as_htest}}.
}
\examples{
change(t1 = c(95, 110), t2 = c(88, 100), m1 = 100, sd1 = 15, m2 = 106, sd2 = 14, r = 0.8, n = 40)
controls <- data.frame(baseline = c(12, 15, 9, 20, 17, 11, 14, 18),
                       retest = c(14, 18, 10, 21, 20, 11, 17, 19))
patients <- data.frame(id = "P01", baseline = 14, retest = 11)
change(retest ~ baseline, data = patients, controls = controls)
}
