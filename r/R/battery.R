# A battery as a whole: the base rates of abnormal scores among healthy
# people and the abnormality of whole profiles (man/base_rates.Rd,
# man/profile.Rd).

.correlation_matrix <- function(correlations) {
  m <- as.matrix(correlations)
  if (!is.numeric(m) || nrow(m) == 0L) .stop("correlations must be a numeric matrix")
  storage.mode(m) <- "double"
  if (is.null(colnames(m))) colnames(m) <- paste0("test", seq_len(ncol(m)))
  m
}

base_rates <- function(correlations, abnormal = "low", cut = 5, cut_z = NULL, tail = "two", simulations = 1e6,
                       seed = NULL, threads = 1) {
  m <- .correlation_matrix(correlations)
  abnormal <- match.arg(abnormal, c("low", "deviation", "pairwise"))
  tail <- match.arg(tail, c("two", "low"))
  cut_is_z <- !is.null(cut_z)
  cut <- if (cut_is_z) .number(cut_z, "cut_z") else .number(cut, "cut")
  simulations <- .whole(simulations, "simulations", 1, 1e8)
  threads <- .whole(threads, "threads", 1, 1024)
  seed <- .seed_of(seed)
  result <- .base_rate_rows(m, abnormal, cut_is_z, cut, tail, simulations, seed, threads)
  frame <- as.data.frame(result$rows, stringsAsFactors = FALSE)
  frame$j <- as.integer(frame$j)
  .tagged(frame, kind = "base_rates", k = ncol(m), tests = colnames(m), rule = abnormal,
          tail = if (abnormal == "deviation") tail else NULL, cut = if (cut_is_z) NULL else cut,
          cut_z = result$cut_z, exact = result$exact, simulations = result$simulations,
          seed = if (result$exact) NA_real_ else seed)
}

profile <- function(scores, controls = NULL, mean = NULL, cov = NULL, n = NULL, norms = NULL, population = FALSE,
                    level = 0.95, cut = NULL, simulations = 1e6, seed = NULL, threads = 1, id = NULL) {
  m <- if (is.null(dim(scores))) matrix(scores, nrow = 1L, dimnames = list(NULL, names(scores))) else as.matrix(scores)
  if (!is.numeric(m)) .stop("scores must be numbers, one row per patient and one column per test")
  storage.mode(m) <- "double"
  tests <- colnames(m)
  sources <- c(!is.null(controls), !is.null(mean) || !is.null(cov) || !is.null(n), !is.null(norms))
  if (sum(sources) != 1L) .stop("give the controls as controls (raw scores), as mean, cov and n, or as norms")
  if (population && sources[1L]) .stop("population: raw controls are a sample, not the population")
  summary <- if (sources[1L]) {
    if (is.null(tests)) .stop("scores need column names to find the controls' columns")
    .raw_summary(controls, tests)
  } else if (sources[2L]) {
    if (is.null(mean) || is.null(cov) || is.null(n)) .stop("mean, cov and n go together")
    cov <- as.matrix(cov)
    if (length(mean) != ncol(m) || any(dim(cov) != ncol(m)))
      .stop("mean and cov must have one figure (row) per test, ", ncol(m))
    list(n = .whole(n, "n", 2, 1e9), mean = as.double(mean), sd = sqrt(diag(cov)), cor = stats::cov2cor(cov))
  } else {
    if (is.null(tests)) .stop("scores need column names to find the norms' variables")
    .norms_summary(norms, tests)
  }
  if (is.null(colnames(m))) colnames(m) <- paste0("test", seq_len(ncol(m)))
  level <- .number(level, "level")
  if (level < 0.5 || level > 0.999) .stop("level must lie between 0.5 and 0.999")
  if (!is.logical(population) || length(population) != 1L || is.na(population))
    .stop("population must be TRUE or FALSE")
  seed <- if (is.null(cut)) 0 else .seed_of(seed)
  rows <- .profile_rows(summary, m, population, level, if (is.null(cut)) NA_real_ else .number(cut, "cut"),
                        .whole(simulations, "simulations", 1, 1e8), seed, .whole(threads, "threads", 1, 1024))
  ids <- if (!is.null(id)) as.character(id) else if (!is.null(rownames(m))) rownames(m) else as.character(seq_len(nrow(m)))
  frame <- data.frame(id = ids, stringsAsFactors = FALSE)
  frame <- cbind(frame, as.data.frame(unclass(rows)[names(rows)], stringsAsFactors = FALSE))
  frame$k <- as.integer(frame$k)
  frame$n <- as.integer(frame$n)
  if (!is.null(cut)) frame$abnormal <- as.integer(frame$abnormal)
  .tagged(frame, kind = "profile", tests = tests, level = level, population = population, cut = cut,
          exact = attr(rows, "exact"), simulations = attr(rows, "simulations"),
          seed = if (is.null(cut) || isTRUE(attr(rows, "exact"))) NA_real_ else seed)
}
