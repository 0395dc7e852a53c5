# Reference figures of change over time, computed independently of the
# program with R's own t distributions (noncentral included) and lm():
#   Rscript series/tests/change_reference.R
# prints the rows that series/tests/change_rows_test.cpp holds.

# The noncentral t distribution function by integration over the chi
# variable: T = (Z + delta)/S with S = sqrt(V/df), so P(T <= q) is the mean
# of pnorm(q S - delta). R's pt(ncp =) loses digits for large |q|, which
# this avoids.
pnct <- function(q, df, delta) {
  width <- 40 / sqrt(2 * df)
  density <- function(s) exp(dchisq(df * s^2, df, log = TRUE)) * 2 * df * s
  integrate(function(s) pnorm(q * s - delta) * density(s), max(0, 1 - width), 1 + width,
            rel.tol = 1e-13, subdivisions = 1000L)$value
}

ncp_for <- function(q, df, prob) {
  # delta with P(T_df(delta) <= q) = prob; the probability falls as delta grows
  f <- function(d) pnct(q, df, d) - prob
  uniroot(f, c(q - 60, q + 60), tol = 1e-13)$root
}

change_figures <- function(m1, sd1, m2, sd2, r, n, x1, x2, rel = r, alternative = "less", level = 0.95) {
  b <- r * sd2 / sd1
  a <- m2 - b * m1
  pred <- a + b * x1
  syx <- sd2 * sqrt((1 - r^2) * (n - 1) / (n - 2))
  theta <- 1 / n + ((x1 - m1) / sd1)^2 / (n - 1)
  df <- n - 2
  t <- (x2 - pred) / (syx * sqrt(1 + theta))
  p <- switch(alternative,
              less = pt(t, df),
              greater = pt(t, df, lower.tail = FALSE),
              "two-sided" = 2 * pt(-abs(t), df))
  z <- (x2 - pred) / syx
  q <- z / sqrt(theta)
  alpha <- 1 - level
  z_lo <- ncp_for(q, df, 1 - alpha / 2) * sqrt(theta)
  z_hi <- ncp_for(q, df, alpha / 2) * sqrt(theta)
  z_med <- ncp_for(q, df, 0.5) * sqrt(theta)
  sem1 <- sd1 * sqrt(1 - rel); sem2 <- sd2 * sqrt(1 - rel)
  ch <- x2 - x1; pr <- ch - (m2 - m1); fp <- x2 - pred
  idx <- c(ch / (sqrt(2) * sem1),
           pr / (sqrt(2) * sem1),
           pr / sqrt(sem1^2 + sem2^2),
           pr / sqrt(sd1^2 + sd2^2 - 2 * r * sd1 * sd2),
           pr / sqrt((sd1^2 + sd2^2) * (1 - rel)),
           fp / (sd2 * sqrt(1 - r^2)),
           fp / syx)
  c(slope = b, intercept = a, predicted = pred, s = syx * sqrt(1 + theta), t = t, df = df, p = p,
    pct = 100 * pt(t, df), pct_lo = 100 * pnorm(z_lo), pct_hi = 100 * pnorm(z_hi),
    pct_median = 100 * pnorm(z_med), z = z, z_lo = z_lo, z_hi = z_hi,
    rbind(idx, 2 * pnorm(-abs(idx)))[, , drop = TRUE])
}

cases <- list(
  list("practice effect", 100, 15, 106, 14, 0.8, 40, 95, 88, 0.8, "less"),
  list("given reliability", 100, 15, 106, 14, 0.8, 40, 95, 88, 0.9, "less"),
  list("no change", 50, 10, 50, 10, 0.7, 30, 50, 50, 0.7, "less"),
  list("baseline far outside", 100, 15, 104, 15, 0.75, 25, 40, 45, 0.75, "less"),
  list("five controls", 20, 4, 22, 4.5, 0.6, 5, 18, 15, 0.6, "less"),
  list("a thousand controls", 100, 15, 103, 15, 0.85, 1000, 110, 100, 0.85, "less"),
  list("r of 0.95", 100, 15, 105, 16, 0.95, 50, 90, 82, 0.95, "less"),
  list("gain, two-sided", 100, 15, 106, 14, 0.8, 40, 95, 120, 0.8, "two-sided"),
  list("gain, greater", 100, 15, 106, 14, 0.8, 40, 95, 120, 0.8, "greater"))

fmt <- function(x) sprintf("%.17g", x)
for (case in cases) {
  f <- do.call(change_figures, c(unname(case[2:9]), list(rel = case[[10]], alternative = case[[11]])))
  cat(sprintf('    {"%s", {%s}, %s, %s, %s, Alternative::%s,\n     {%s}},\n', case[[1]],
              paste(fmt(unlist(case[2:7])), collapse = ", "), fmt(case[[8]]), fmt(case[[9]]), fmt(case[[10]]),
              sub("-", "_", case[[11]]), paste(fmt(f), collapse = ", ")))
}

# Raw controls: the regression is least squares, so lm() gives the slope,
# the intercept, the prediction and its standard error.
controls <- data.frame(t1 = c(12, 15, 9, 20, 17, 11, 14, 18, 10, 16, 13, 19),
                       t2 = c(14, 18, 10, 21, 20, 11, 17, 19, 13, 18, 15, 22))
fit <- lm(t2 ~ t1, data = controls)
patient <- data.frame(t1 = 14, t2 = 11)
pr <- predict(fit, patient, se.fit = TRUE)
t <- (patient$t2 - pr$fit) / sqrt(pr$se.fit^2 + summary(fit)$sigma^2)
cat(sprintf("    // lm(t2 ~ t1): slope, intercept, predicted, s, t, p\n    {%s}\n",
            paste(fmt(c(coef(fit)[2], coef(fit)[1], pr$fit, summary(fit)$sigma, t, pt(t, fit$df.residual))),
                  collapse = ", ")))
