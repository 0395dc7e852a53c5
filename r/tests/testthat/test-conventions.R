# How the functions behave as R functions: errors, warnings, seeds, the
# formula interface, htest objects.

test_that("faults of the call stop with an English message", {
  cases <- list(
    list(quote(deficit(70, mean = 100, sd = 0, n = 20)), "standard deviation must be a positive"),
    list(quote(deficit(70, mean = 100, sd = 15, n = 2.5)), "n must be a whole number"),
    list(quote(deficit(70, mean = 100, sd = 15, n = 20, level = 0.3)), "level must lie between"),
    list(quote(deficit(70, controls = c(1, 2, 3), mean = 1)), "give the controls as"),
    list(quote(dissociation(1, 2, mean_x = 0, sd_x = 1, mean_y = 0, sd_y = 1, r = 1, n = 20)),
         "r must lie strictly between -1 and 1"),
    list(quote(dissociation(1, 2, mean_x = 0, sd_x = 1, mean_y = 0, sd_y = 1, r = 0.5, n = 3, extras = TRUE,
                            prior = "calibrated")), "Bayesian tests need at least 4 controls"),
    list(quote(deficit(m ~ a, data = data.frame(m = 1, a = 1),
                       norms = list(n = 2, mean = c(m = 0, a = 0), sd = c(m = 1, a = 1), cor = diag(2)))),
         "1 covariates need at least 3 controls"),
    list(quote(power("td", case = -1, n = 1)), "at least 2 controls"),
    list(quote(power("rsdt", case = c(-1, 0), r = 0.5, target = 0.8)), "sample size search is for td and udt"))
  for (case in cases) expect_error(eval(case[[1]]), case[[2]], fixed = TRUE)
})

test_that("a patient the tests refuse gets a row with its reason", {
  got <- deficit(c(70, NA, 80), mean = 100, sd = 15, n = 20)
  expect_identical(is.na(got$error), c(TRUE, FALSE, TRUE))
  expect_match(got$error[2], "not a finite number")
  expect_true(all(is.na(got[2, c("t", "p", "pct", "n")])))
  # The core words this one in German for the desktop.
  far <- dissociation(1e6, 0, mean_x = 0, sd_x = 1, mean_y = 0, sd_y = 1, r = 0.5, n = 20)
  expect_match(far$error, "^the confidence limits cannot be computed for these scores")
  pair <- dissociation(c(70, 80), c(NA, 90), mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15, r = 0.5, n = 20)
  expect_identical(is.na(pair$error), c(FALSE, TRUE))
  expect_identical(pair$test, c("rsdt", "rsdt"))
})

test_that("seed = NULL takes the seed from R's random numbers", {
  run <- function() deficit(70, mean = 100, sd = 15, n = 20, bayes = TRUE, draws = 1000)
  set.seed(3)
  first <- run()
  set.seed(3)
  expect_identical(run(), first)
  expect_false(identical(run()$seed, first$seed))
  expect_identical(deficit(70, mean = 100, sd = 15, n = 20, bayes = TRUE, draws = 1000, seed = first$seed), first)
})

test_that("the formula and the vectors give the same table", {
  patients <- data.frame(id = c("A", "B"), memory = c(30, 50), age = c(70, 45))
  controls <- data.frame(memory = c(45, 50, 38, 61, 52, 47), age = c(65, 50, 72, 41, 55, 60))
  by_formula <- deficit(memory ~ age, data = patients, controls = controls)
  by_vectors <- deficit(patients$memory, covariates = patients["age"], controls = controls, id = patients$id)
  expect_identical(by_formula, by_vectors)
  expect_identical(by_formula$id, c("A", "B"))
  expect_error(deficit(memory ~ education, data = patients, controls = controls), "no column \"education\"")
})

test_that("a covariate far from the controls warns once", {
  controls <- data.frame(memory = c(45, 50, 38, 61, 52, 47), age = c(65, 50, 72, 41, 55, 60))
  expect_warning(got <- deficit(c(40, 45), covariates = data.frame(age = c(90, 60)), controls = controls),
                 "1 patient: a covariate lies outside the controls' range")
  expect_identical(got$extrapolated, c(TRUE, FALSE))
})

test_that("one result prints as an htest", {
  one <- as_htest(deficit(70, mean = 100, sd = 15, n = 20))
  expect_s3_class(one, "htest")
  expect_identical(unname(one$parameter), 19)
  expect_output(print(one), "Single-case t test for a deficit")
  expect_output(print(one), "95 percent confidence interval")
  pair <- as_htest(dissociation(61.5, 98, mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15, r = 0.5, n = 20))
  expect_output(print(pair), "Revised standardized difference test")
  expect_error(as_htest(deficit(NA_real_, mean = 100, sd = 15, n = 20)), "not a finite number")
})

test_that("the simulated power does not depend on the threads", {
  run <- function(threads) power("rsdt", case = c(-2, 0), r = 0.5, n = 10, simulations = 400, seed = 1,
                                 threads = threads)
  expect_identical(run(1), run(2))
})
