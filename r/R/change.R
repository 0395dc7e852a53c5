# A patient's change between two testings against controls tested twice
# (man/change.Rd).
change <- function(t1, t2, m1, sd1, m2, sd2, r, n, controls = NULL, reliability = NULL, alternative = "less",
                   level = 0.95, bayes = FALSE, draws = 100000, seed = NULL, data = NULL, id = NULL) {
  alternative <- .alternative_of(alternative)
  level <- .number(level, "level")
  if (level < 0.5 || level > 0.999) .stop("level must lie between 0.5 and 0.999")
  reliability <- if (is.null(reliability)) NA_real_ else .number(reliability, "reliability")
  drawing <- .draws_of(bayes, "bayes", draws, seed)

  # The baseline's and the retest's names: a formula's, else the controls'.
  columns <- if (!is.null(dim(controls))) colnames(controls)[1:2] else c("t1", "t2")
  if (inherits(t1, "formula")) {
    parts <- .formula_parts(t1, 1L)
    if (length(parts$covariates) != 1L) .stop("the formula must be retest ~ baseline")
    columns <- c(parts$covariates, parts$tasks)
    if (is.null(data)) .stop("a formula needs data, the patients' data frame")
    scores <- .columns_of(data, columns, "data")
    storage.mode(scores) <- "double"
    baseline <- scores[, 1L]
    retest <- scores[, 2L]
  } else {
    if (!is.numeric(t1) || !is.numeric(t2)) .stop("t1 and t2 must be numbers, or t1 a formula with data")
    if (length(t1) != length(t2)) .stop("t1 and t2 need one score per patient each")
    baseline <- as.double(t1)
    retest <- as.double(t2)
  }
  figures <- c(!missing(m1), !missing(sd1), !missing(m2), !missing(sd2), !missing(r), !missing(n))
  if (any(figures) == !is.null(controls))
    .stop("give the controls as m1, sd1, m2, sd2, r and n, or as controls (raw scores)")
  if (!is.null(controls)) {
    raw <- if (is.null(dim(controls)) || ncol(controls) == 2L) as.matrix(controls) else .columns_of(controls, columns, "controls")
    if (ncol(raw) != 2L || !is.numeric(raw)) .stop("controls: two columns of numbers are needed, baseline and retest")
    raw <- raw[stats::complete.cases(raw), , drop = FALSE]
    storage.mode(raw) <- "double"
    rows <- .change_rows(NULL, unname(raw), baseline, retest, alternative, level, reliability, bayes,
                         drawing$draws, drawing$seed)
  } else {
    if (!all(figures)) .stop("m1, sd1, m2, sd2, r and n are all needed")
    summary <- c(.whole(n, "n", 0, 1e9), .number(m1, "m1"), .number(sd1, "sd1"), .number(m2, "m2"),
                 .number(sd2, "sd2"), .number(r, "r"))
    rows <- .change_rows(summary, NULL, baseline, retest, alternative, level, reliability, bayes,
                         drawing$draws, drawing$seed)
  }
  extrapolated <- attr(rows, "extrapolated")
  frame <- data.frame(id = .ids(id, data, t1, length(baseline)), stringsAsFactors = FALSE)
  frame <- cbind(frame, as.data.frame(unclass(rows), stringsAsFactors = FALSE))
  .warn_extrapolated(extrapolated, is.null(controls), "the predicted retest is", what_lies = "the baseline")
  .tagged(frame, kind = "change", alternative = alternative, level = level, bayes = bayes)
}
