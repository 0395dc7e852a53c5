# One row of a deficit() or dissociation() table as an htest object, printed
# as t.test prints (man/as_htest.Rd).
as_htest <- function(x, row = 1) {
  tag <- attr(x, "talvern")
  if (is.null(tag)) .stop("x must be a table that deficit(), dissociation() or change() returned, not a subset of one")
  row <- .whole(row, "row", 1, nrow(x))
  r <- x[row, ]
  if (!is.na(r$error)) .stop("patient ", r$id, ": ", r$error)
  if (tag$kind %in% c("deficit", "change")) {
    covariates <- isTRUE(tag$with_covariates)
    change <- identical(tag$kind, "change")
    result <- list(statistic = c(t = r$t), parameter = c(df = r$df), p.value = r$p,
                   conf.int = structure(c(r$pct_lo, r$pct_hi), conf.level = tag$level),
                   estimate = c("percentage of controls below" = r$pct),
                   null.value = c("percentage of controls below" = 50), alternative = tag$alternative,
                   method = if (change) "Test of the retest against the score predicted from the baseline" else
                     if (covariates) "Test of the obtained against the predicted score" else
                     "Single-case t test for a deficit",
                   data.name = if (change) paste0("patient ", r$id, ", baseline ", r$t1, ", retest ", r$t2) else
                     paste0("patient ", r$id, ", task ", r$task, if (covariates) paste0(" given ", r$covariates)))
  } else {
    if (is.na(tag$test)) .stop("the dissociation with covariates has no classical difference test to show")
    result <- list(statistic = c(t = r$t), parameter = c(df = r$df), p.value = r$p_two_tailed,
                   conf.int = if (!is.na(r$pct_lo)) structure(c(r$pct_lo, r$pct_hi), conf.level = 0.95),
                   estimate = c("percentage of controls with a larger difference" = r$pct),
                   alternative = "two.sided",
                   method = if (tag$test == "udt") "Unstandardized difference test" else
                     "Revised standardized difference test",
                   data.name = paste0("patient ", r$id, " (verdict: ", r$verdict, ")"))
  }
  structure(result[!vapply(result, is.null, logical(1))], class = "htest")
}
