# The command line's JSON tables of the examples, written by tools/test-r.sh
# into the folder TALVERN_CLI_JSON together with the inputs they were made
# from. Without that folder (a plain R CMD check) the comparisons skip, so
# that no stale figures are ever compared.
cli_folder <- function() {
  folder <- Sys.getenv("TALVERN_CLI_JSON")
  if (!nzchar(folder) || !dir.exists(folder)) skip("TALVERN_CLI_JSON is not set: run tools/test-r.sh")
  skip_if_not_installed("jsonlite")
  folder
}

cli_input <- function(name) file.path(cli_folder(), name)

cli_json <- function(name) jsonlite::fromJSON(file.path(cli_folder(), paste0(name, ".json")), simplifyVector = TRUE)

# Every numeric column of the command line's table, bit for bit.
expect_same_doubles <- function(r_table, cli_table) {
  numeric_columns <- names(cli_table)[vapply(cli_table, is.numeric, logical(1))]
  expect_true(length(numeric_columns) > 0)
  for (column in numeric_columns) {
    expect_true(column %in% names(r_table), info = column)
    expect_identical(as.double(r_table[[column]]), as.double(cli_table[[column]]), info = column)
  }
  expect_identical(names(r_table), names(cli_table))
}

norms_of <- function(path) {
  json <- jsonlite::fromJSON(path, simplifyVector = TRUE)
  list(n = json$n, mean = stats::setNames(json$variables$mean, json$variables$name),
       sd = stats::setNames(json$variables$sd, json$variables$name), cor = json$correlations)
}

# The value of expr, which must warn with pattern.
with_warning <- function(expr, pattern) {
  value <- NULL
  expect_warning(value <- expr, pattern)
  value
}
