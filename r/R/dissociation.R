# Two tasks per patient against the controls (man/dissociation.Rd).
dissociation <- function(x, y, mean_x, sd_x, mean_y, sd_y, r, n, test = "rsdt", extras = FALSE,
                         controls = NULL, norms = NULL, covariates = NULL, data = NULL, id = NULL,
                         draws = 100000, seed = NULL, prior = "standard") {
  test <- match.arg(test, c("rsdt", "udt"))
  prior <- match.arg(prior, c("standard", "calibrated"))
  drawing <- .draws_of(extras, "extras", draws, seed)
  draws <- drawing$draws
  seed <- drawing$seed

  if (inherits(x, "formula")) {
    patients <- .formula_patients(x, 2L, data)
    tasks <- patients$tasks
    covariate_names <- patients$covariates
    xs <- patients$scores[, 1L]
    ys <- patients$scores[, 2L]
    patient_covariates <- patients$values
    scores <- NULL
  } else {
    if (!is.numeric(x) || !is.numeric(y) || length(x) != length(y))
      .stop("x and y must be numbers of the same length, or x a formula with data")
    xs <- as.double(x)
    ys <- as.double(y)
    patient_covariates <- .covariate_matrix(covariates, length(xs))
    covariate_names <- colnames(patient_covariates)
    tasks <- if (!is.null(norms)) names(norms$mean)[1:2] else if (!is.null(dim(controls))) colnames(controls)[1:2] else c("x", "y")
    scores <- x
  }
  figures <- c(!missing(mean_x), !missing(sd_x), !missing(mean_y), !missing(sd_y), !missing(r), !missing(n))
  sources <- c(any(figures), !is.null(norms), !is.null(controls))
  if (sum(sources) != 1L) .stop("give the controls as mean_x, sd_x, mean_y, sd_y, r and n, or as norms, or as controls")
  if (sources[1L] && !all(figures)) .stop("the control sample needs all of mean_x, sd_x, mean_y, sd_y, r and n")
  with_covariates <- length(covariate_names) > 0L || !is.null(norms)
  if (with_covariates && test == "udt") .stop("test = \"udt\" has no form with covariates or norms")
  if (sources[1L] && length(covariate_names) > 0L) .stop("covariates need norms or controls")

  ids <- .ids(id, data, scores, length(xs))
  if (with_covariates) {
    summary <- if (sources[2L]) .norms_summary(norms, c(tasks, covariate_names)) else .raw_summary(controls, c(tasks, covariate_names))
    rows <- .covariate_dissociation_rows(summary, xs, ys, patient_covariates, extras, draws, seed, prior)
    frame <- .dissociation_frame(ids, NA_character_, rows, extras)
    # Why some columns stay NA, on each computed row, as the command line says it.
    note <- paste0("no classical difference test with covariates (test to pct_hi NA)",
                   if (!extras) "; the verdict needs the Bayesian difference test of extras = TRUE")
    frame <- cbind(frame[names(frame) != "error"], note = ifelse(is.na(frame$error), note, NA_character_),
                   error = frame$error, stringsAsFactors = FALSE)
    .warn_extrapolated(attr(rows, "extrapolated"), sources[2L], "the predicted scores are")
  } else {
    control <- if (sources[1L]) {
      c(.number(mean_x, "mean_x"), .number(sd_x, "sd_x"), .number(mean_y, "mean_y"), .number(sd_y, "sd_y"),
        .number(r, "r"), .number(n, "n"))
    } else {
      s <- .raw_summary(controls, tasks)
      c(s$mean[1L], s$sd[1L], s$mean[2L], s$sd[2L], s$cor[1L, 2L], s$n)
    }
    rows <- .dissociation_rows(control, xs, ys, test == "udt", extras, draws, seed, prior)
    frame <- .dissociation_frame(ids, test, rows, extras)
  }
  exhausted <- attr(rows, "exhausted")
  if (exhausted > 0)
    warning(exhausted, if (exhausted == 1) " patient" else " patients", ": the calibrated prior kept fewer than ",
            draws, " draws; the Bayesian difference test rests on the draws kept (column draws)", call. = FALSE)
  .tagged(frame, kind = "dissociation", test = if (with_covariates) NA_character_ else test, extras = extras)
}

# The command line's columns: id, zX, zY, test, the difference test, the two
# deficit tests, verdict, the extras, error.
.dissociation_frame <- function(ids, test, rows, extras) {
  names <- c("id", "zX", "zY", "test", "t", "df", "p_two_tailed", "pct", "pct_lo", "pct_hi",
             "tX", "pX", "pctX", "pctX_lo", "pctX_hi", "tY", "pY", "pctY", "pctY_lo", "pctY_hi", "verdict",
             if (extras) .extras_columns(), "error")
  columns <- rows
  attributes(columns) <- list(names = names(rows))
  columns$id <- ids
  columns$test <- rep(test, length(ids))
  for (name in setdiff(names, names(columns))) columns[[name]] <- rep(NA_real_, length(ids))
  as.data.frame(columns[names], stringsAsFactors = FALSE)
}
