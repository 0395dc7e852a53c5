# One task per patient against the controls (man/deficit.Rd).
deficit <- function(score, mean, sd, n, covariates = NULL, norms = NULL, controls = NULL,
                    alternative = "less", level = 0.95, bayes = FALSE, draws = 100000, seed = NULL,
                    data = NULL, id = NULL) {
  alternative <- .alternative_of(alternative)
  level <- .number(level, "level")
  if (level < 0.5 || level > 0.999) .stop("level must lie between 0.5 and 0.999")
  drawing <- .draws_of(bayes, "bayes", draws, seed)

  if (inherits(score, "formula")) {
    patients <- .formula_patients(score, 1L, data)
    task <- patients$tasks
    covariate_names <- patients$covariates
    scores <- patients$scores[, 1L]
    patient_covariates <- patients$values
  } else {
    if (!is.numeric(score)) .stop("score must be numbers, or a formula with data")
    scores <- as.double(score)
    patient_covariates <- .covariate_matrix(covariates, length(scores))
    covariate_names <- colnames(patient_covariates)
    task <- if (!is.null(norms)) names(norms$mean)[1L] else if (!is.null(dim(controls))) colnames(controls)[1L] else "x"
    if (is.null(task)) task <- "x"
  }
  sources <- c(!missing(mean) || !missing(sd) || !missing(n), !is.null(norms), !is.null(controls))
  if (sum(sources) != 1L) .stop("give the controls as mean, sd and n, or as norms, or as controls (raw scores)")
  if (sources[1L] && length(covariate_names) > 0L) .stop("covariates need norms or controls, not mean, sd and n")
  summary <- if (sources[1L]) {
    list(n = .whole(n, "n", 2, 1e9), mean = .number(mean, "mean"), sd = .number(sd, "sd"), cor = diag(1))
  } else if (sources[2L]) {
    .norms_summary(norms, c(task, covariate_names))
  } else {
    .raw_summary(controls, c(task, covariate_names))
  }

  rows <- .deficit_rows(summary, scores, patient_covariates, alternative, level, bayes, drawing$draws,
                        drawing$seed)
  frame <- data.frame(id = .ids(id, data, score, length(scores)), task = task,
                      covariates = paste(covariate_names, collapse = "+"), stringsAsFactors = FALSE)
  frame <- cbind(frame, as.data.frame(rows, stringsAsFactors = FALSE))
  frame <- .reordered(frame, after = "z_hi", column = "extrapolated")
  .warn_extrapolated(sum(frame$extrapolated, na.rm = TRUE), sources[2L], "the predicted score is")
  .tagged(frame, kind = "deficit", alternative = alternative, level = level, bayes = bayes,
          with_covariates = length(covariate_names) > 0L)
}
