# Reference figures of the change-over-time analysis, computed independently
# of the program: base R only. The noncentral t distribution function is
# integrated over the chi-square variable here (R's own series switches to an
# approximation beyond a noncentrality of about 37), and its root found by
# uniroot. Run: Rscript change_over_time.R; the rows are pasted into
# change_over_time_test.cpp.

# P(T_df(ncp) <= q) = E[Phi(q sqrt(U/df) - ncp)], U ~ chi-square(df).
pnt <- function(q, df, ncp) {
  f <- function(u) pnorm(q * sqrt(u / df) - ncp) * dchisq(u, df)
  lo <- qchisq(1e-300, df); hi <- qchisq(1e-17, df, lower.tail = FALSE)
  # Split where Phi changes, so the adaptive rule sees its step.
  u0 <- if (q != 0) df * (ncp / q)^2 else NA
  cuts <- sort(unique(c(lo, if (!is.na(u0) && u0 > lo && u0 < hi) u0, hi)))
  total <- 0
  for (i in seq_len(length(cuts) - 1))
    total <- total + integrate(f, cuts[i], cuts[i + 1], rel.tol = 1e-13, abs.tol = 0,
                               subdivisions = 5000L)$value
  total
}

ncp_at <- function(v, df, level) {
  g <- function(d) pnt(v, df, d) - level
  w <- 1
  while (g(-w + v) * g(w + v) > 0) w <- 2 * w
  uniroot(g, c(v - w, v + w), tol = 1e-12)$root
}

change <- function(name, n, m1, s1, m2, s2, r, x1, x2, rel = NA, level = 0.95) {
  if (is.na(rel)) rel <- r
  b <- r * s2 / s1; a <- m2 - b * m1; pred <- a + b * x1
  syx <- s2 * sqrt((1 - r^2) * (n - 1) / (n - 2))
  theta <- 1 / n + ((x1 - m1) / s1)^2 / (n - 1)
  s <- syx * sqrt(1 + theta); df <- n - 2
  t <- (x2 - pred) / s
  p <- pt(t, df)                      # alternative: less
  pct <- 100 * pt(t, df)
  z <- (x2 - pred) / syx
  v <- z / sqrt(theta)
  dlo <- ncp_at(v, df, 1 - (1 - level) / 2); dhi <- ncp_at(v, df, (1 - level) / 2)
  dmed <- ncp_at(v, df, 0.5)
  zlo <- dlo * sqrt(theta); zhi <- dhi * sqrt(theta)
  sem1 <- s1 * sqrt(1 - rel); sem2 <- s2 * sqrt(1 - rel)
  d <- x2 - x1; dp <- d - (m2 - m1)
  idx <- c(d / (sqrt(2) * sem1), dp / (sqrt(2) * sem1), dp / sqrt(sem1^2 + sem2^2),
           dp / sqrt(s1^2 + s2^2 - 2 * r * s1 * s2), dp / sqrt((s1^2 + s2^2) * (1 - rel)),
           (x2 - pred) / (s2 * sqrt(1 - r^2)), (x2 - pred) / syx)
  out <- c(b, a, pred, s, t, p, pct, 100 * pnorm(zlo), 100 * pnorm(zhi), 100 * pnorm(dmed * sqrt(theta)),
           z, zlo, zhi, rbind(idx, 2 * pnorm(-abs(idx))))
  fmt <- function(x) sprintf("%.17g", x)
  cat(sprintf('    {"%s", {{%d, %s, %s, %s, %s, %s}, {%s, %s}, %s},\n     {%s}},\n', name, n, fmt(m1), fmt(s1),
              fmt(m2), fmt(s2), fmt(r), fmt(x1), fmt(x2), if (rel == r) "std::nullopt" else fmt(rel),
              paste(fmt(out), collapse = ", ")))
}

change("practice effect, decline", 40, 50, 10, 55, 11, 0.75, 48, 41)
change("no change", 30, 100, 15, 103, 15, 0.85, 95, 95)
change("at the prediction", 30, 100, 15, 103, 15, 0.5, 100, 103)
change("baseline far outside", 25, 50, 10, 52, 9, 0.6, 10, 20)
change("five controls", 5, 20, 4, 21.5, 4.5, 0.7, 18, 12)
change("r 0.95, improvement", 50, 60, 8, 62, 8.5, 0.95, 55, 66)
change("reliability given", 40, 50, 10, 55, 11, 0.75, 48, 41, rel = 0.875)
change("1000 controls, 10 SD out", 1000, 0, 1, 0, 1, 0.95, 0, -10)

# Raw controls: the same figures from least squares on the scores.
baseline <- c(12, 15, 9, 20, 17, 11, 14, 18, 10, 16, 13, 19)
retest   <- c(14, 16, 12, 23, 18, 11, 17, 21, 13, 16, 15, 22)
fit <- lm(retest ~ baseline)
x1 <- 8; x2 <- 7
cat(sprintf("// lm: slope %.17g intercept %.17g predicted %.17g sigma %.17g\n", coef(fit)[2], coef(fit)[1],
            predict(fit, data.frame(baseline = x1)), summary(fit)$sigma))
pr <- predict(fit, data.frame(baseline = x1), se.fit = TRUE)
s <- sqrt(pr$se.fit^2 + summary(fit)$sigma^2)
cat(sprintf("// lm: t %.17g\n", (x2 - pr$fit) / s))
