#!/usr/bin/env bash
# Builds and checks the R package in r/ against the core of this checkout:
#   1. stages a copy of r/ with the core's sources (r/configure copies them)
#      in a temporary folder,
#   2. runs talvern-cli (build/cli/talvern-cli, brought up to date) on the
#      examples and hands the JSON tables to the package's tests through
#      TALVERN_CLI_JSON, so that the tests compare every function with the
#      command line's figures of this very checkout,
#   3. R CMD build, then R CMD check --no-manual; any ERROR or WARNING fails.
# The check's output stays in $TALVERN_R_OUT (default build/r-check).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
out=${TALVERN_R_OUT:-$repo/build/r-check}
cli=${TALVERN_CLI:-$repo/build/cli/talvern-cli}

# R and its packages come from Debian like everything else the project uses.
if ! command -v R >/dev/null || ! Rscript -e 'library(Rcpp); library(testthat); library(rmarkdown)' >/dev/null 2>&1; then
  tools/install-deps.sh
fi
# The command line of this very checkout: brought up to date, never a stale
# binary's figures.
if [ -z "${TALVERN_CLI:-}" ]; then
  [ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVERN_WEB=OFF >/dev/null
  cmake --build build --target talvern-cli -j2 >/dev/null
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
rm -rf "$out"
mkdir -p "$out" "$stage/json"

# The command line's tables of the examples, and the inputs beside them.
examples=$repo/examples
cp "$examples/patients.csv" "$examples/controls.csv" "$examples/covariate_patients.csv" \
   "$examples/memory_naming_age_norms.json" "$examples"/battery_*.csv "$examples"/retest_*.csv "$stage/json/"
json() { local name=$1; shift; "$cli" "$@" --format json -o "$stage/json/$name.json"; }
(
  cd "$stage/json"
  json deficit_summary deficit --control 100,15,20 patients.csv
  json deficit_raw_bayes deficit --controls controls.csv --task y --alternative two-sided --level 0.9 \
    --bayes --draws 20000 --seed 7 patients.csv
  json deficit_norms deficit --norms memory_naming_age_norms.json --task memory --covariates age --bayes \
    --draws 20000 --seed 11 covariate_patients.csv
  json dissociation_rsdt --control 100,15,100,15,.5,20 patients.csv
  json dissociation_udt_raw --controls controls.csv --test udt --extras --draws 20000 --seed 5 patients.csv
  json dissociation_calibrated --control 100,15,100,15,.5,20 --extras --prior calibrated --draws 20000 \
    --seed 42 patients.csv
  json dissociation_norms dissociation --norms memory_naming_age_norms.json --tasks memory,naming \
    --covariates age --extras --draws 20000 --seed 3 covariate_patients.csv
  json change_summary change --control 100,15,106,14,0.8,40 retest_patients.csv
  json change_raw_bayes change --controls retest_controls.csv --reliability 0.85 --alternative two-sided \
    --level 0.9 --bayes --draws 20000 --seed 13 retest_patients.csv
  json power_td power --test td --case 70 --mean 100 --sd 15 --n 5,10,20,40
  json power_udt_search power --test udt --case 70,100 --mean 100,100 --sd 15,15 --r .5 --power .8
  json power_rsdt power --test rsdt --case -2,0 --r .5 --n 8:24:8 --simulations 500 --seed 42
  json power_btd_cov power --test btd-cov --case -2 --covariate-r .6 --case-covariate -1.5 --n 10,20 \
    --simulations 200 --draws 200 --seed 9
  json base_rates base-rates --correlations battery_correlations.csv --simulations 100000 --seed 5
  json profile profile --controls battery_controls.csv --columns memory,naming,fluency --cut 5 \
    --simulations 100000 --seed 5 battery_patients.csv || [ $? -eq 2 ]
) 2>"$stage/cli-notes.txt"

cp -r r "$stage/talvern"
rm -rf "$stage/talvern/src/core" "$stage/talvern/src/Makevars"
find "$stage/talvern/src" -name '*.o' -o -name '*.so' | xargs -r rm -f
(cd "$stage/talvern" && TALVERN_SOURCE="$repo" ./configure)
rm -f "$stage/talvern/src/Makevars"

cd "$out"
export MAKEFLAGS=${MAKEFLAGS:--j2}
# The core compiles twice (for the vignette, then for the check); ccache
# makes the second time and later runs cheap. The temporary folders differ
# from run to run, so the folder is left out of the hash.
if command -v ccache >/dev/null; then
  printf 'CXX20 = ccache g++\n' >"$stage/Makevars.user"
  export R_MAKEVARS_USER=$stage/Makevars.user CCACHE_NOHASHDIR=true
fi
R CMD build --no-manual "$stage/talvern"
export TALVERN_CLI_JSON=$stage/json
# No CRAN incoming checks and no network: this is the project's own check.
_R_CHECK_CRAN_INCOMING_=false R CMD check --no-manual talvern_*.tar.gz | tee check.log
if grep -Eq '^Status: .*(ERROR|WARNING)' check.log; then
  echo "test-r.sh: R CMD check reported an ERROR or WARNING (see $out/talvern.Rcheck)" >&2
  exit 1
fi
grep -q '^Status:' check.log
# The tests' own summary, as a line "testthat: N passed, N failed, N skipped".
sed -nE 's/^\[ FAIL ([0-9]+) \| WARN [0-9]+ \| SKIP ([0-9]+) \| PASS ([0-9]+) \]$/testthat: \3 passed, \1 failed, \2 skipped/p' \
  talvern.Rcheck/tests/testthat.Rout
