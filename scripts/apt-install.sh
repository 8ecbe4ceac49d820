# Sourced. install_packages PACKAGE...: installs the Debian packages with apt-get as root;
# otherwise prints the one line to run and fails.
install_packages() {
    [ $# -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
    else
        echo "Missing packages; run:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y $*" >&2
        return 1
    fi
}
