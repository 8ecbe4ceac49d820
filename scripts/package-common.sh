# Sourced by the package scripts, from the top of the tree: the packages' version and their one
# date, and zips that two builds of the same sources make byte for byte alike.
#
# SOURCE_DATE_EPOCH, where the caller has not set it, is the time of the last commit (outside a
# git checkout, the date of the changelog's last entry); it dates every entry of every package.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2> /dev/null ||
        date -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH

# The version of the project, as CMakeLists.txt names it.
version=$(sed -n 's/^project(geotime1 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# package_zip ZIP FOLDER: FOLDER (relative to the current folder) and its files into ZIP, in the
# byte order of the names, every file at SOURCE_DATE_EPOCH with fixed permissions. zip -X leaves
# out the extra fields (owner, access and change times), which no build can fix; a zip's DOS
# times are local, hence UTC.
package_zip() {
    local zip=$1 folder=$2
    command -v zip > /dev/null || { echo "zip is needed: apt-get install zip" >&2; return 1; }
    find "$folder" -type d -exec chmod 755 {} +
    find "$folder" -type f -exec chmod 644 {} +
    find "$folder" -type f -name '*.exe' -exec chmod 755 {} +
    find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    rm -f "$zip"
    find "$folder" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$zip"
}
