# The R side of the border: arguments checked and turned into the plain
# vectors the compiled glue takes, once per call; the glue's columns put
# together as data frames in the command line's column order.

.stop <- function(...) stop(..., call. = FALSE)

.whole <- function(x, name, lowest, highest) {
  if (!is.numeric(x) || length(x) != 1L || is.na(x) || x != floor(x) || x < lowest || x > highest)
    .stop(name, " must be a whole number from ", format(lowest, scientific = FALSE), " to ",
          format(highest, scientific = FALSE))
  x
}

.number <- function(x, name) {
  if (!is.numeric(x) || length(x) != 1L || !is.finite(x)) .stop(name, " must be one finite number")
  x
}

# The largest seed a double holds exactly.
.largest_seed <- 2^53

# A seed given, or one taken from R's random numbers, so that set.seed()
# makes a run repeatable.
.seed_of <- function(seed) {
  if (is.null(seed)) return(floor(stats::runif(1) * 2^31) * 2^22 + floor(stats::runif(1) * 2^22))
  .whole(seed, "seed", 0, .largest_seed)
}

.alternative_of <- function(alternative) {
  if (identical(alternative, "two-sided")) alternative <- "two.sided"
  match.arg(alternative, c("less", "greater", "two.sided"))
}

# The columns of a numeric matrix, one row per patient, by name from a data
# frame or matrix of covariates.
.covariate_matrix <- function(covariates, rows) {
  if (is.null(covariates)) return(matrix(numeric(0), nrow = rows, ncol = 0))
  m <- as.matrix(covariates)
  if (!is.numeric(m)) .stop("the covariates must be numbers")
  if (nrow(m) != rows) .stop("the covariates need one row per patient (", rows, "), not ", nrow(m))
  if (is.null(colnames(m))) colnames(m) <- paste0("covariate", seq_len(ncol(m)))
  storage.mode(m) <- "double"
  m
}

.columns_of <- function(frame, names, what) {
  missing <- setdiff(tolower(names), tolower(colnames(frame)))
  if (length(missing) > 0) .stop(what, " has no column \"", missing[1], "\"")
  as.matrix(frame[, match(tolower(names), tolower(colnames(frame))), drop = FALSE])
}

# The summary figures of the controls' raw scores over the variables named,
# from their complete rows, by the core's arithmetic.
.raw_summary <- function(controls, names) {
  m <- if (is.null(dim(controls))) {
    if (length(names) != 1L) .stop("controls: a data frame with the columns ", paste(names, collapse = ", "), " is needed")
    matrix(controls, ncol = 1L)
  } else {
    .columns_of(controls, names, "controls")
  }
  if (!is.numeric(m)) .stop("controls: the columns ", paste(names, collapse = ", "), " must hold numbers")
  m <- m[stats::complete.cases(m), , drop = FALSE]
  if (nrow(m) < 2L) .stop("controls: ", nrow(m), " complete rows; the standard deviations need at least two")
  storage.mode(m) <- "double"
  .summary_of_rows(m)
}

# The summary figures of norms, list(n, mean, sd, cor) with the variables
# named, over the variables asked for in their order.
.norms_summary <- function(norms, names) {
  if (!is.list(norms) || !all(c("n", "mean", "sd", "cor") %in% names(norms)))
    .stop("norms must be a list with n, mean, sd and cor")
  known <- names(norms$mean)
  if (is.null(known)) known <- colnames(norms$cor)
  picked <- match(tolower(names), tolower(known))
  if (anyNA(picked)) .stop("norms: no variable \"", names[is.na(picked)][1], "\"")
  n <- .whole(norms$n, "norms$n", 2, 1e9)
  cor <- as.matrix(norms$cor)
  if (nrow(cor) != length(known) || ncol(cor) != length(known))
    .stop("norms: cor must be a ", length(known), " by ", length(known), " matrix, one row per variable")
  list(n = n, mean = as.double(norms$mean[picked]), sd = as.double(norms$sd[picked]),
       cor = matrix(as.double(cor[picked, picked]), length(picked)))
}

# Patients' ids: the argument, else an id column of data, else the names
# of the scores, else the row numbers.
.ids <- function(id, data, scores, rows) {
  if (!is.null(id)) return(as.character(id))
  if (!is.null(data) && "id" %in% tolower(names(data))) return(as.character(data[[which(tolower(names(data)) == "id")[1]]]))
  if (!is.null(names(scores))) return(names(scores))
  as.character(seq_len(rows))
}

# A formula's left side as names (one task, or two joined by + or cbind)
# and its right side's covariates.
.formula_parts <- function(formula, tasks) {
  if (length(formula) != 3L) .stop("the formula needs a left side: the task", if (tasks == 2L) "s")
  left <- all.vars(formula[[2L]])
  if (length(left) != tasks)
    .stop("the formula's left side must name ", if (tasks == 1L) "one task" else "two tasks (x + y)")
  list(tasks = left, covariates = attr(stats::terms(formula), "term.labels"))
}

# The patients of a formula over data: the names of the tasks and the
# covariates, the tasks' scores (one column per task) and the covariates.
.formula_patients <- function(formula, tasks, data) {
  parts <- .formula_parts(formula, tasks)
  if (is.null(data)) .stop("a formula needs data, the patients' data frame")
  m <- .columns_of(data, c(parts$tasks, parts$covariates), "data")
  storage.mode(m) <- "double"
  c(parts, list(scores = m[, seq_len(tasks), drop = FALSE], values = m[, -seq_len(tasks), drop = FALSE]))
}

# The draws and seed of the Bayesian tests when asked for (flag).
.draws_of <- function(flag, name, draws, seed) {
  if (!is.logical(flag) || length(flag) != 1L || is.na(flag)) .stop(name, " must be TRUE or FALSE")
  list(draws = .whole(draws, "draws", 1, 1e7), seed = if (flag) .seed_of(seed) else 0)
}

# The talvern attributes that as_htest() reads.
.tagged <- function(frame, ...) {
  attr(frame, "talvern") <- list(...)
  frame
}

# The command line's column order: column right after the column after,
# error last.
.reordered <- function(frame, after, column) {
  head <- names(frame)[seq_len(match(after, names(frame)))]
  rest <- setdiff(names(frame), c(head, column, "error"))
  frame[, c(head, column, rest, "error")]
}

# One warning for the patients whose covariates lie outside the controls'
# (norms: more than 2.5 SD from their mean).
.warn_extrapolated <- function(count, from_norms, what, what_lies = "a covariate") {
  if (count == 0) return(invisible())
  warning(count, if (count == 1) " patient" else " patients", ": ", what_lies, " lies ",
          if (from_norms) "more than 2.5 SD from the controls' mean" else "outside the controls' range",
          "; ", what, " extrapolated", call. = FALSE)
}
