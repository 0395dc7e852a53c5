#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those still missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libboost-math-dev
  qt6-base-dev libgl-dev fonts-liberation
  # The picture's SVG file; Qt's own dialogs in German.
  qt6-svg-dev qt6-translations-l10n
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils libcups2-dev
  xvfb xauth
  # tools/screenshots.sh drives the program with xdotool and grabs its windows with import.
  xdotool imagemagick
  # tools/test-package.sh builds, validates and installs the Debian package.
  dpkg-dev lintian desktop-file-utils appstream
  # talvern-cli: options, JSON output, CSV input.
  libcli11-dev nlohmann-json3-dev libcsv-dev
  # The browser page: the core built to WebAssembly (emcc needs acorn from
  # node-acorn), and its tests in headless chromium through Selenium.
  emscripten node-acorn nodejs chromium chromium-driver python3-selenium
  # The R package (r/): Rcpp glue, testthat tests, the knitr vignette.
  r-base-dev r-cran-rcpp r-cran-testthat r-cran-knitr r-cran-rmarkdown
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
