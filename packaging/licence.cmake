# The licence and the copyright years, read by the package's files and by the
# program's "Über Talvern". A placeholder until the project chooses a licence.
set(TALVERN_COPYRIGHT_YEARS 2026)
set(TALVERN_COPYRIGHT_HOLDER "Talvern maintainers")
set(TALVERN_PACKAGE_LICENSE_SPDX "LicenseRef-proprietary")
set(TALVERN_PACKAGE_LICENSE_TEXT "All rights reserved.")
