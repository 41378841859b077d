# Shell functions of the tools that fetch Debian source packages for the Windows cross-builds (sourced, not
# run): apt's source entries, the version apt would fetch, the download. Callers set -euo pipefail and send
# stdout to stderr, keeping their own result on descriptor 3.

CACHE=${TALLYX_CACHE:-$HOME/.cache/tallyx}
SOURCES=/etc/apt/sources.list.d/debian.sources
SRC_SOURCES=/etc/apt/sources.list.d/tallyx-debian-src.sources

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
die() { echo "$(basename "$0"): $*" >&2; exit 1; }

# The "URI suite" pairs of the TYPE entries (deb or deb-src) in the given apt source files, one per line.
entries() {
  local type=$1; shift
  local f
  for f in "$@"; do
    [ -f "$f" ] || continue
    case $f in
      *.sources) awk -v type="$type" '
        function flush() { if (typed && enabled) for (u in uris) for (s in suites) print uris[u], suites[s]
                           typed = 0; enabled = 1; delete uris; delete suites }
        BEGIN { enabled = 1 }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        tolower($1) == "types:"   { for (i = 2; i <= NF; i++) if ($i == type) typed = 1 }
        tolower($1) == "enabled:" { enabled = (tolower($2) != "no") }
        tolower($1) == "uris:"    { for (i = 2; i <= NF; i++) { u = $i; sub(/\/$/, "", u); uris[i] = u } }
        tolower($1) == "suites:"  { for (i = 2; i <= NF; i++) suites[i] = $i }
        END { flush() }' "$f" ;;
      *.list) awk -v type="$type" '
        { line = $0; sub(/\[[^]]*\]/, "", line); n = split(line, w) }
        n >= 3 && w[1] == type { u = w[2]; sub(/\/$/, "", u); print u, w[3] }' "$f" ;;
    esac
  done | sort -u
}

# Adds a deb-src twin of the enabled binary stanzas of $SOURCES unless apt already has source entries for
# all of them.
# Returns 0 when it wrote the file.
add_source_entries() {
  [ -f "$SOURCES" ] || die "$SOURCES not found; add deb-src entries for Debian's archive by hand"
  local missing
  missing=$(comm -23 <(entries deb "$SOURCES") \
    <(entries deb-src /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources))
  [ -n "$missing" ] || return 1
  echo "== adding deb-src entries ($SRC_SOURCES)" >&2
  local tmp
  tmp=$(mktemp)
  awk '
    function flush() { if (deb && !src && enabled && n) { if (out++) print ""; for (i = 1; i <= n; i++) print lines[i] }
                       n = 0; deb = 0; src = 0; enabled = 1 }
    BEGIN { enabled = 1 }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    tolower($1) == "types:" { for (i = 2; i <= NF; i++) { deb += ($i == "deb"); src += ($i == "deb-src") }
                              lines[++n] = "Types: deb-src"; next }
    tolower($1) == "enabled:" { enabled = (tolower($2) != "no") }
    tolower($1) == "architectures:" { next }
    { lines[++n] = $0 }
    END { flush() }' "$SOURCES" >"$tmp"
  as_root install -m 644 "$tmp" "$SRC_SOURCES" || die "cannot write $SRC_SOURCES"
  rm -f "$tmp"
}

# The versions (with any epoch) of source package PACKAGE that apt's lists hold, newest first.
source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -urV
}

# The versions of source package PACKAGE, newest first, enabling source entries and updating apt's lists
# first when needed; dies when apt has none.
debian_source_versions() {
  local versions updated=
  if add_source_entries; then as_root apt-get update -qq >&2; updated=1; fi
  versions=$(source_versions "$1")
  if [ -z "$versions" ] && [ -z "$updated" ]; then as_root apt-get update -qq >&2; versions=$(source_versions "$1"); fi
  [ -n "$versions" ] || die "apt finds no $1 source package"
  echo "$versions"
}

# The newest version of source package PACKAGE.
debian_source_version() {
  local versions
  versions=$(debian_source_versions "$1")
  head -n1 <<<"$versions"
}

# Fetches and unpacks source package PACKAGE at VERSION into a new folder below WORK and prints the path of
# its tree, or nothing when apt cannot fetch that version (a mirror may lack a security update's source).
fetch_debian_source() {
  local package=$1 version=$2 work=$3
  # apt downloads as its own unprivileged user when it can write here.
  if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$work"; fi
  (cd "$work" && apt-get source -qq "$package=$version" >/dev/null) || return 0
  find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n1
}
