# Every function against talvern-cli's JSON tables of the examples.

test_that("deficit() gives the command line's figures", {
  patients <- read.csv(cli_input("patients.csv"))
  controls <- read.csv(cli_input("controls.csv"))
  covariate_patients <- read.csv(cli_input("covariate_patients.csv"))
  norms <- norms_of(cli_input("memory_naming_age_norms.json"))
  cases <- list(
    summary = deficit(patients$x, mean = 100, sd = 15, n = 20, id = patients$id),
    raw_bayes = deficit(y ~ 1, data = patients, controls = controls, alternative = "two.sided", level = 0.9,
                        bayes = TRUE, draws = 20000, seed = 7),
    norms = with_warning(deficit(memory ~ age, data = covariate_patients, norms = norms, bayes = TRUE,
                                   draws = 20000, seed = 11), "1 patient: a covariate lies more than 2.5 SD"))
  for (name in names(cases)) {
    cli <- cli_json(paste0("deficit_", name))$patients
    expect_same_doubles(cases[[name]], cli)
    expect_identical(cases[[name]]$id, cli$id)
    expect_identical(cases[[name]]$extrapolated, cli$extrapolated == "yes")
  }
})

test_that("dissociation() gives the command line's figures", {
  patients <- read.csv(cli_input("patients.csv"))
  controls <- read.csv(cli_input("controls.csv"))
  covariate_patients <- read.csv(cli_input("covariate_patients.csv"))
  norms <- norms_of(cli_input("memory_naming_age_norms.json"))
  summary <- function(...) dissociation(patients$x, patients$y, mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15,
                                        r = 0.5, n = 20, id = patients$id, ...)
  cases <- list(
    rsdt = summary(),
    udt_raw = dissociation(x + y ~ 1, data = patients, controls = controls, test = "udt", extras = TRUE,
                           draws = 20000, seed = 5),
    calibrated = summary(extras = TRUE, prior = "calibrated", draws = 20000, seed = 42),
    norms = with_warning(dissociation(memory + naming ~ age, data = covariate_patients, norms = norms,
                                        extras = TRUE, draws = 20000, seed = 3), "extrapolated"))
  for (name in names(cases)) {
    cli <- cli_json(paste0("dissociation_", name))$patients
    expect_same_doubles(cases[[name]], cli)
    expect_identical(cases[[name]]$verdict, cli$verdict)
  }
})

test_that("power() gives the command line's figures", {
  search <- with_warning(power("udt", case = c(70, 100), mean = c(100, 100), sd = c(15, 15), r = 0.5,
                               target = 0.8), "not reached")
  cases <- list(
    td = power("td", case = 70, mean = 100, sd = 15, n = c(5, 10, 20, 40)),
    udt_search = search,
    rsdt = power("rsdt", case = c(-2, 0), r = 0.5, n = c(8, 16, 24), simulations = 500, seed = 42),
    btd_cov = power("btd-cov", case = -2, covariate_r = 0.6, case_covariate = -1.5, n = c(10, 20),
                    simulations = 200, draws = 200, seed = 9))
  for (name in names(cases)) {
    cli <- cli_json(paste0("power_", name))
    expect_same_doubles(cases[[name]], cli$rows)
    if (!is.null(cli$search)) expect_identical(attr(cases[[name]], "search")$n, cli$search$n)
  }
})

test_that("base_rates() and profile() give the command line's figures", {
  correlations <- read.csv(cli_input("battery_correlations.csv"), row.names = 1)
  rates <- base_rates(correlations, simulations = 100000, seed = 5, threads = 2)
  cli <- cli_json("base_rates")
  expect_same_doubles(rates, cli$rows)
  expect_identical(attr(rates, "talvern")$exact, cli$exact)
  expect_identical(attr(rates, "talvern")$tests, cli$tests)

  controls <- read.csv(cli_input("battery_controls.csv"))
  patients <- read.csv(cli_input("battery_patients.csv"))
  profiles <- profile(patients[, c("memory", "naming", "fluency")], controls = controls, cut = 5,
                      simulations = 100000, seed = 5, id = patients$id)
  cli <- cli_json("profile")$patients
  expect_same_doubles(profiles, cli)
  expect_identical(profiles$id, cli$id)
  expect_identical(is.na(profiles$error), is.na(cli$error))
})

test_that("change() gives the command line's figures", {
  patients <- read.csv(cli_input("retest_patients.csv"))
  controls <- read.csv(cli_input("retest_controls.csv"))
  cases <- list(
    summary = change(patients$t1, patients$t2, m1 = 100, sd1 = 15, m2 = 106, sd2 = 14, r = 0.8, n = 40,
                     id = patients$id),
    raw_bayes = with_warning(change(t2 ~ t1, data = patients, controls = controls, reliability = 0.85,
                                    alternative = "two.sided", level = 0.9, bayes = TRUE, draws = 20000, seed = 13),
                             "1 patient: the baseline lies outside the controls' range"))
  for (name in names(cases)) {
    cli <- cli_json(paste0("change_", name))$patients
    expect_same_doubles(cases[[name]], cli)
    expect_identical(cases[[name]]$id, cli$id)
    expect_identical(is.na(cases[[name]]$error), is.na(cli$error))
  }
})
