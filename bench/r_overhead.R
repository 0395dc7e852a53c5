# What the R call adds per patient: deficit() over many patients against the
# same computation timed inside C++. Run after installing the package:
#   R CMD INSTALL r && Rscript bench/r_overhead.R [patients]
library(talvern)
args <- commandArgs(trailingOnly = TRUE)
patients <- if (length(args) > 0) as.integer(args[1]) else 100000L
set.seed(1)
scores <- round(rnorm(patients, 95, 15), 1)

best <- function(f) min(replicate(3, system.time(f())[["elapsed"]]))
r_seconds <- best(function() deficit(scores, mean = 100, sd = 15, n = 20))
core_seconds <- min(replicate(3, talvern:::.core_seconds_deficit(100, 15, 20, scores)))
cat(sprintf("patients %d\ndeficit() %.3f s, %.2f us per patient\ncore alone %.3f s, %.2f us per patient\n",
            patients, r_seconds, 1e6 * r_seconds / patients, core_seconds, 1e6 * core_seconds / patients))
cat(sprintf("overhead of the R call: %.3f us per patient (goal: under 5)\n",
            1e6 * (r_seconds - core_seconds) / patients))
