# Reference figures of the base rates of abnormal scores, computed
# independently of the program: base R only. Exact cases by integration over
# the common factor (r_ij = rho for all pairs, the low rule); the others by a
# plain simulation of z = e chol(R). Run: Rscript base_rates.R; the rows are
# pasted into base_rates_test.cpp as {j, p, se}.

set.seed(20261217)
N <- 2e6

# P(count >= j) for the low rule under one common factor: given the factor f,
# the tests are independent with p(f) = Phi((cut - sqrt(rho) f) / sqrt(1 - rho)).
one_factor <- function(k, rho, cut) {
  sapply(1:k, function(j) {
    f <- function(x) dnorm(x) * pbinom(j - 1, k, pnorm((cut - sqrt(rho) * x) / sqrt(1 - rho)),
                                       lower.tail = FALSE)
    integrate(f, -Inf, Inf, rel.tol = 1e-12)$value
  })
}

scores <- function(R) matrix(rnorm(N * nrow(R)), N) %*% chol(R)

tails <- function(count, largest) {
  p <- sapply(1:largest, function(j) mean(count >= j))
  cbind(j = 1:largest, p = p, se = sqrt(p * (1 - p) / N))
}

low <- function(R, cut) tails(rowSums(scores(R) < cut), nrow(R))

deviation <- function(R, cut, tail = "two") {
  k <- nrow(R); C <- diag(k) - matrix(1 / k, k, k)
  sd <- sqrt(diag(C %*% R %*% C))
  z <- scores(R)
  d <- sweep(z - rowMeans(z), 2, sd, "/")
  hit <- if (tail == "two") abs(d) > qnorm(1 - cut / 200) else d < -qnorm(1 - cut / 100)
  tails(rowSums(hit), k)
}

pairwise <- function(R, cut) {
  k <- nrow(R); z <- scores(R); count <- numeric(N)
  for (i in 1:(k - 1)) for (j in (i + 1):k)
    count <- count + (abs((z[, i] - z[, j]) / sqrt(2 - 2 * R[i, j])) > qnorm(1 - cut / 200))
  tails(count, k * (k - 1) / 2)
}

show <- function(name, rows) {
  cat("//", name, "\n")
  if (is.null(dim(rows))) rows <- cbind(seq_along(rows), rows, 0)
  for (i in seq_len(nrow(rows))) cat(sprintf("{%d, %.10g, %.4g},\n", as.integer(rows[i, 1]), rows[i, 2], rows[i, 3]))
}

R3 <- matrix(c(1, .5, .3, .5, 1, .4, .3, .4, 1), 3)
R4 <- matrix(c(1, .6, .4, .2,
               .6, 1, .5, .3,
               .4, .5, 1, .7,
               .2, .3, .7, 1), 4)
one <- function(k, rho) { R <- matrix(rho, k, k); diag(R) <- 1; R }

show("one factor, k = 10, rho = 0.5, low, 5%", one_factor(10, 0.5, qnorm(0.05)))
show("one factor, k = 6, rho = 0.3, low, z -1.5", one_factor(6, 0.3, -1.5))
show("R4, low, z -1", low(R4, -1))
show("R3, deviation, two tails, 5%", deviation(R3, 5))
show("R4, deviation, low tail, 10%", deviation(R4, 10, "low"))
show("identity k = 5, deviation, two tails, 5%", deviation(diag(5), 5))
show("R4, pairwise, 5%", pairwise(R4, 5))
show("one factor k = 8, rho = 0.6, pairwise, 10%", pairwise(one(8, 0.6), 10))
show("one factor, k = 60, rho = 0.4, low, 5%", one_factor(60, 0.4, qnorm(0.05)))
