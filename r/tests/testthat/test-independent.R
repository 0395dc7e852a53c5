# The figures against computations of R's own, where a closed form exists.
# The statistics agree to rounding; the p values to the present accuracy of
# the core's t distribution function (about 1e-6 relative in the tails,
# which is below what any report prints).
p_tolerance <- 1e-6

test_that("the deficit test is the single-case t test by pt()", {
  score <- c(61.5, 99, 72, 104.5, 130)
  got <- deficit(score, mean = 100, sd = 15, n = 20)
  t <- (score - 100) / (15 * sqrt(21 / 20))
  expect_equal(got$t, t, tolerance = 1e-14)
  expect_equal(got$p, pt(t, 19), tolerance = p_tolerance)
  expect_equal(got$pct, 100 * pt(t, 19), tolerance = p_tolerance)
  two_sided <- deficit(score, mean = 100, sd = 15, n = 20, alternative = "two.sided")
  expect_equal(two_sided$p, 2 * pt(-abs(t), 19), tolerance = p_tolerance)
  greater <- deficit(score, mean = 100, sd = 15, n = 20, alternative = "greater")
  expect_equal(greater$p, pt(t, 19, lower.tail = FALSE), tolerance = p_tolerance)
})

test_that("the covariate test is lm()'s prediction with its standard error", {
  set.seed(1)
  controls <- data.frame(age = round(rnorm(30, 60, 9)), education = round(rnorm(30, 12, 3)))
  controls$memory <- 80 - 0.4 * controls$age + 1.1 * controls$education + rnorm(30, 0, 6)
  patients <- data.frame(memory = c(40, 75, 90), age = c(70, 55, 48), education = c(10, 16, 12))
  got <- deficit(memory ~ age + education, data = patients, controls = controls)
  fit <- lm(memory ~ age + education, data = controls)
  predicted <- predict(fit, newdata = patients, se.fit = TRUE)
  s <- summary(fit)$sigma
  t <- (patients$memory - predicted$fit) / sqrt(s^2 + predicted$se.fit^2)
  expect_equal(got$predicted, unname(predicted$fit), tolerance = 1e-10)
  expect_equal(got$s, rep(s, 3), tolerance = 1e-10)
  expect_equal(got$df, rep(fit$df.residual, 3))
  expect_equal(got$t, unname(t), tolerance = 1e-10)
  expect_equal(got$p, unname(pt(t, fit$df.residual)), tolerance = p_tolerance)
})

test_that("raw controls without covariates give the summary figures' test", {
  controls <- c(81.6, 114.9, 80.1, 107.2, 95, 101.3, 88.8)
  got <- deficit(c(60, 90), controls = controls)
  by_figures <- deficit(c(60, 90), mean = mean(controls), sd = sd(controls), n = length(controls))
  expect_equal(got$t, by_figures$t, tolerance = 1e-14)
})

test_that("the deficit tests of dissociation() agree with deficit()", {
  # Below the control means, where the dissociation's one-tailed p is the
  # deficit's.
  both <- dissociation(c(61.5, 99), c(88, 64.5), mean_x = 100, sd_x = 15, mean_y = 90, sd_y = 10, r = 0.5, n = 20)
  expect_identical(both$tX, deficit(c(61.5, 99), mean = 100, sd = 15, n = 20)$t)
  expect_identical(both$pY, deficit(c(88, 64.5), mean = 90, sd = 10, n = 20)$p)
})

test_that("profile() follows Hotelling's F and the chi-square distribution", {
  mean <- c(10, 50)
  cov <- matrix(c(4, 6, 6, 100), 2)
  n <- 30
  k <- 2
  scores <- rbind(c(7, 35), c(12, 58))
  colnames(scores) <- c("a", "b")
  got <- profile(scores, mean = mean, cov = cov, n = n)
  lambda <- unname(stats::mahalanobis(scores, mean, cov))
  expect_equal(got$lambda, lambda, tolerance = 1e-12)
  f <- (n - k) * (n * lambda / (n + 1)) / (k * (n - 1))
  expect_equal(got$F, f, tolerance = 1e-12)
  expect_equal(got$p_F, pf(f, k, n - k, lower.tail = FALSE), tolerance = 1e-10)
  expect_equal(got$p_chi2, pchisq(n * lambda / (n - 1), k, lower.tail = FALSE), tolerance = 1e-10)
  known <- profile(scores, mean = mean, cov = cov, n = n, population = TRUE)
  expect_equal(known$p_D, pchisq(lambda, k, lower.tail = FALSE), tolerance = 1e-12)
  expect_true(all(is.na(known$p_F)))
})

test_that("profile() of one test is the two-sided deficit test", {
  got <- profile(matrix(c(61.5, 99, 130), ncol = 1, dimnames = list(NULL, "x")), mean = 100, cov = 225, n = 20)
  expect_equal(got$p_F, deficit(c(61.5, 99, 130), mean = 100, sd = 15, n = 20, alternative = "two.sided")$p,
               tolerance = 1e-13)
})

test_that("base_rates() of independent tests is the binomial tail", {
  got <- base_rates(diag(3), cut = 10)
  expect_true(attr(got, "talvern")$exact)
  expect_equal(got$p, pbinom(0:2, 3, 0.1, lower.tail = FALSE), tolerance = 1e-14)
  expect_error(base_rates(matrix(c(1, 2, 2, 1), 2)), "row 1, column 2: no correlation")
})

test_that("change with raw controls is lm()'s regression of retest on baseline", {
  set.seed(3)
  controls <- data.frame(t1 = round(rnorm(25, 50, 10)))
  controls$t2 <- 5 + 0.9 * controls$t1 + rnorm(25, 0, 4)
  patients <- data.frame(t1 = c(40, 55, 62), t2 = c(30, 60, 70))
  got <- change(t2 ~ t1, data = patients, controls = controls)
  fit <- lm(t2 ~ t1, data = controls)
  predicted <- predict(fit, newdata = patients, se.fit = TRUE)
  s <- summary(fit)$sigma
  t <- (patients$t2 - predicted$fit) / sqrt(s^2 + predicted$se.fit^2)
  expect_equal(got$slope, rep(unname(coef(fit)[2]), 3), tolerance = 1e-12)
  expect_equal(got$intercept, rep(unname(coef(fit)[1]), 3), tolerance = 1e-12)
  expect_equal(got$predicted, unname(predicted$fit), tolerance = 1e-12)
  expect_equal(got$s, unname(sqrt(s^2 + predicted$se.fit^2)), tolerance = 1e-12)
  expect_equal(got$t, unname(t), tolerance = 1e-10)
  expect_equal(got$p, unname(pt(t, fit$df.residual)), tolerance = p_tolerance)
  # The figures' route: the same test from the summary figures.
  by_figures <- change(patients$t1, patients$t2, m1 = mean(controls$t1), sd1 = sd(controls$t1),
                       m2 = mean(controls$t2), sd2 = sd(controls$t2), r = cor(controls$t1, controls$t2), n = 25)
  expect_equal(by_figures$t, got$t, tolerance = 1e-12)
})

test_that("change() refuses a control sample in a sentence and a patient's gap in its row", {
  expect_error(change(90, 80, m1 = 100, sd1 = 15, m2 = 100, sd2 = 15, r = 0.5, n = 3), "at least 4 controls")
  expect_error(change(90, 80, m1 = 100, sd1 = 0, m2 = 100, sd2 = 15, r = 0.5, n = 30), "sd1 must be positive")
  expect_error(change(90, 80, m1 = 100, sd1 = 15, m2 = 100, sd2 = 15, r = 1, n = 30), "r must lie")
  expect_error(change(90, 80, m1 = 100, sd1 = 15, m2 = 100, sd2 = 15, r = 0.5, n = 30, reliability = 1.5),
               "reliability must lie")
  got <- change(c(90, NA), c(80, 80), m1 = 100, sd1 = 15, m2 = 100, sd2 = 15, r = 0.5, n = 30)
  expect_true(is.na(got$error[1]))
  expect_match(got$error[2], "t1 is not finite")
  expect_true(is.na(got$t[2]))
})
