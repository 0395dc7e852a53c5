# Power and sample size of the single-case tests (man/power.Rd).

# The tests by the command line's names and their traits come from the core.
power <- function(test, case, mean = 0, sd = 1, r = NULL, n = NULL, target = NULL, alternative = NULL,
                  alpha = 0.05, covariate = c(0, 1), covariate_r = NULL, case_covariate = NULL,
                  step_gain = 0.005, simulations = 10000, draws = 1000, seed = NULL, threads = 1) {
  test <- match.arg(test, .power_tests())
  traits <- .power_traits(test)
  tasks <- if (traits$two_tasks) 2L else 1L
  figures <- function(v, name, default) {
    if (!is.numeric(v) || !(length(v) %in% c(1L, tasks)) || any(!is.finite(v)))
      .stop(name, ": ", if (tasks == 1L) "one figure is" else "two figures (x, y) are", " needed for this test")
    if (tasks == 2L && length(v) == 1L) v <- c(v, v)
    c(v, default)[1:2]
  }
  if (missing(case) || length(case) != tasks) .stop("case: ", tasks, if (tasks == 1L) " figure is" else " figures (x, y) are", " needed for this test")
  case <- figures(case, "case", 0)
  mean <- figures(mean, "mean", 0)
  sd <- figures(sd, "sd", 1)
  if (traits$two_tasks && is.null(r)) .stop("r: the population correlation is needed for this test")
  if (!traits$two_tasks && !is.null(r)) .stop("r: a test of one task has no correlation")
  if (traits$covariate && (is.null(covariate_r) || is.null(case_covariate)))
    .stop("btd-cov needs covariate_r and case_covariate")
  if (!traits$covariate && (!is.null(covariate_r) || !is.null(case_covariate)))
    .stop("only btd-cov takes covariate_r and case_covariate")
  if (!is.numeric(covariate) || length(covariate) != 2L) .stop("covariate: two figures (mean, sd) are needed")
  if (!is.null(target) && traits$simulated) .stop("target: the sample size search is for td and udt; give the simulated tests n")
  if (is.null(n) == is.null(target)) .stop("give n or target, not both")
  if (!is.null(n)) {
    if (!is.numeric(n) || length(n) == 0L || any(is.na(n)) || any(n != floor(n)) || any(n > 1e6))
      .stop("n must be whole numbers up to 1000000")
    if (any(n < traits$smallest_n)) .stop("n: this test needs at least ", traits$smallest_n, " controls")
  }
  if (!is.null(target) && !(.number(target, "target") > 0 && target < 1)) .stop("target must lie between 0 and 1")
  alternative <- if (is.null(alternative)) traits$alternative else .alternative_of(alternative)
  alpha <- .number(alpha, "alpha")
  simulations <- .whole(simulations, "simulations", 1, 1e7)
  draws <- .whole(draws, "draws", 1, 1e7)
  threads <- .whole(threads, "threads", 1, 256)
  seed <- if (traits$simulated) .seed_of(seed) else 0

  question <- c(case, mean, sd, if (is.null(r)) 0 else .number(r, "r"), covariate,
                if (is.null(covariate_r)) 0 else .number(covariate_r, "covariate_r"),
                if (is.null(case_covariate)) 0 else .number(case_covariate, "case_covariate"), alpha)
  result <- .power_rows(test, alternative, question, as.integer(if (is.null(n)) integer(0) else n),
                        if (is.null(target)) 0 else target, .number(step_gain, "step_gain"), simulations,
                        draws, seed, threads)
  rows <- length(result$n)
  frame <- data.frame(test = rep(test, rows), n = result$n, alternative = rep(alternative, rows),
                      alpha = rep(alpha, rows), effect = rep(result$effect, rows), power = result$power,
                      se = if (traits$simulated) result$se else NA_real_,
                      simulations = if (traits$simulated) simulations else NA_real_,
                      seed = if (traits$simulated) seed else NA_real_, stringsAsFactors = FALSE)
  if ((alternative == "less" && result$effect > 0) || (alternative == "greater" && result$effect < 0))
    warning("the expected effect lies on the side the alternative \"", alternative,
            "\" does not test; the power stays below alpha", call. = FALSE)
  if (!is.null(target)) {
    attr(frame, "search") <- list(target = target, step_gain = step_gain, n = result$n[rows],
                                  power = result$power[rows], reached = result$reached)
    if (!result$reached)
      warning("power ", target, " not reached: the search stopped at n = ", result$n[rows],
              " (power ", signif(result$power[rows], 7), ")", call. = FALSE)
  }
  frame
}
