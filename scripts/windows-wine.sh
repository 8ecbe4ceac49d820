# Sourced by the Windows scripts: one private wine prefix under build-windows/, made once and
# shared by every run, and one wine server for all of them.
#
# A new wine server's background processes inherit the output streams of the program that started
# them, so a reader of its pipe would wait about 2 s for every run; wine_up starts the server
# first, with a persistence, and its background processes with their streams on /dev/null.
wine_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="$wine_root/build-windows/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer for a console program
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

wine_up() {
    mkdir -p "$WINEPREFIX"
    "$wineserver" -p5
    "$wine" cmd /c exit < /dev/null > /dev/null 2>&1
}

# Nothing of wine is left running: the server and its background processes end here.
wine_down() {
    "$wineserver" -k 2> /dev/null || true
    "$wineserver" -w
}
