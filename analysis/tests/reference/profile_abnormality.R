# Reference figures of the profile's multivariate abnormality, computed
# independently of the program with base R: pf, pchisq and the noncentral F
# of pf/df, the noncentrality by uniroot, the posterior of the population's
# index by integrate and its quantiles by uniroot, over lambda itself (not the
# program's square-root scale) with R's noncentral F density as likelihood.
# R's pf warns that pnbeta loses precision for the far-out profiles (lambda0
# of 200 and 800): the test allows for that there. Run: Rscript profile_abnormality.R; the rows are pasted into
# profile_abnormality_test.cpp.

ncp_at <- function(f0, k, m, q) {
  g <- function(d) pf(f0, k, m, ncp = d) - q
  if (g(0) <= 0) return(0)
  hi <- 1
  while (g(hi) > 0) hi <- 2 * hi
  uniroot(g, c(0, hi), tol = 1e-14 * hi)$root
}

posterior_quantiles <- function(lambda0, k, n, probs) {
  m <- n - k
  f0 <- n * m * lambda0 / ((n - 1) * k)
  logpost <- function(l) dchisq(l, k, log = TRUE) + df(f0, k, m, ncp = n * l, log = TRUE)
  top <- lambda0 + 10 * k + 50
  mode <- optimize(logpost, c(0, top), maximum = TRUE, tol = 1e-12)
  # Any finite scale serves; at k = 1 the density is unbounded at 0.
  peak <- logpost(max(mode$maximum, 1e-3))
  dens <- function(l) exp(logpost(l) - peak)
  # Integrate in pieces around the mode so the rule sees a narrow peak.
  width <- max(mode$maximum, 1) / 50
  edges <- sort(unique(pmax(0, mode$maximum + width * c(-50, -8, -4, -2, -1, 0, 1, 2, 4, 8, 50))))
  edges <- c(edges, max(edges) * 4 + 100)
  mass <- function(a, b) {
    if (b <= a) return(0)
    total <- 0
    cuts <- edges[edges > a & edges < b]
    pts <- c(a, cuts, b)
    for (i in seq_len(length(pts) - 1)) {
      # At 0 the chi-square(1) prior is unbounded: lambda = s^2 makes it finite.
      total <- total + integrate(function(s) dens(s^2) * 2 * s, sqrt(pts[i]), sqrt(pts[i + 1]),
                                 rel.tol = 1e-12, abs.tol = 0, subdivisions = 5000L)$value
    }
    total
  }
  total <- mass(0, max(edges))
  sapply(probs, function(q) uniroot(function(x) mass(0, x) - q * total, c(0, max(edges)),
                                    tol = 1e-13)$root)
}

profile <- function(lambda0, k, n, alpha = 0.05) {
  m <- n - k
  t2 <- n * lambda0 / (n + 1)
  f <- m * t2 / (k * (n - 1))
  f0 <- n * m * lambda0 / ((n - 1) * k)
  pct <- function(l) pchisq(l, k, lower.tail = FALSE)
  pd <- pct(ncp_at(f0, k, m, 0.5) / n)
  pdlo <- pct(ncp_at(f0, k, m, alpha / 2) / n)
  pdhi <- pct(ncp_at(f0, k, m, 1 - alpha / 2) / n)
  pq <- posterior_quantiles(lambda0, k, n, c(0.5, 1 - alpha / 2, alpha / 2))
  c(t2, f, pf(f, k, m, lower.tail = FALSE), pchisq(n * lambda0 / (n - 1), k, lower.tail = FALSE),
    pd, pdlo, pdhi, min(pd, pct(pq[1])), min(pdlo, pct(pq[2])), min(pdhi, pct(pq[3])))
}

cases <- list(c(0.4, 4, 24), c(0.5, 1, 5), c(3.2, 1, 30), c(1, 2, 10), c(6, 2, 50),
              c(9.5, 4, 12), c(2, 4, 100), c(25, 10, 40), c(12, 10, 1000), c(40, 4, 1000),
              c(0.05, 2, 1000), c(60, 10, 200), c(1.5, 4, 5), c(3, 10, 11), c(200, 1, 5),
              c(800, 2, 1000), c(50, 10, 5000))
for (cs in cases) {
  r <- profile(cs[1], cs[2], cs[3])
  cat(sprintf("    {%.17g, %d, %d, {%s}},\n", cs[1], cs[2], cs[3],
              paste(sprintf("%.17g", r), collapse = ", ")))
}
