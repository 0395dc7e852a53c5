library(testthat)
library(talvern)

test_check("talvern")
