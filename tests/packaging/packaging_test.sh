#!/usr/bin/env bash
# The packaging cases: packaging_test.sh CASE BUILD_FOLDER WORK_FOLDER.
# The set-up cases take the build folder's still, install into WORK/installed (as
# DESTDIR, prefix /usr) and build the package into WORK/deb; the other cases check what
# they left. Each prints why it failed on stderr and exits non-zero.
set -euo pipefail
case_name=$1
build=$(realpath "$2")
work=$3
mkdir -p "$work"
work=$(realpath "$work")
still_switches=(-start:60 -screenshots:60 -automation)

fail() {
  echo "packaging.$case_name: $*" >&2
  exit 1
}

# Runs PROGRAM from a fresh working directory that holds nothing, writing its still into
# that directory; prints the still's path.
take_still() {
  local program=$1 folder=$2
  rm -rf "$folder"
  mkdir -p "$folder"
  (cd "$folder" && "$program" "${still_switches[@]}" >stdout.txt 2>stderr.txt) ||
    fail "$program ${still_switches[*]} exited with status $? ($(cat "$folder/stderr.txt"))"
  [ -f "$folder/shot-60.png" ] || fail "$program wrote no still"
  if grep -iE '(data|textures|ui)[\/]' "$folder/stderr.txt" >&2; then fail "$program did not find all of its content"; fi
  echo "$folder/shot-60.png"
}

expect_same_still() {
  local still
  still=$(take_still "$1" "$work/$case_name")
  cmp "$work/reference/shot-60.png" "$still" || fail "$1 drew a different still from the build folder's"
}

deb_file() {
  local debs=("$work"/deb/quellbright_*_amd64.deb)
  [ -f "${debs[0]}" ] || fail "no package in $work/deb"
  echo "${debs[0]}"
}

# Files under a root, relative and sorted, for comparing trees.
file_list() { (cd "$1" && find . -type f | sort); }

case $case_name in
  build_folder_still)
    # Taken the way a person runs the build: from the build folder itself.
    rm -rf "$work/reference"
    mkdir -p "$work/reference"
    (cd "$build" && ./quellbright "${still_switches[@]}" -screenshotdir:"$work/reference" >/dev/null 2>&1) ||
      fail "the build folder's program exited with status $?"
    [ -f "$work/reference/shot-60.png" ] || fail "the build folder's program wrote no still"
    ;;
  install)
    rm -rf "$work/installed"
    DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >/dev/null
    ;;
  deb)
    rm -rf "$work/deb"
    (cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log") || fail "cpack failed: $(cat "$work/cpack.log")"
    rm -rf "$work/deb/_CPack_Packages"
    deb_file >/dev/null
    ;;
  installed_still)
    expect_same_still "$work/installed/usr/bin/quellbright"
    ;;
  deb_still)
    rm -rf "$work/unpacked"
    dpkg-deb -x "$(deb_file)" "$work/unpacked"
    expect_same_still "$work/unpacked/usr/bin/quellbright"
    ;;
  deb_contents)
    # The program is the one executable; the content is exactly what the generators made.
    deb=$(deb_file)
    executables=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-..x/ {print $6}')
    [ "$executables" = "./usr/bin/quellbright" ] || fail "executables other than the program: $executables"
    rm -rf "$work/contents"
    dpkg-deb -x "$deb" "$work/contents"
    for folder in Data Textures UI; do
      diff <(file_list "$build/$folder") <(file_list "$work/contents/usr/share/quellbright/$folder") >&2 ||
        fail "usr/share/quellbright/$folder differs from the generated $folder"
    done
    for file in usr/share/applications/quellbright.desktop usr/share/icons/hicolor/48x48/apps/quellbright.png \
      usr/share/man/man6/quellbright.6.gz usr/share/doc/quellbright/copyright usr/share/doc/quellbright/changelog.gz; do
      [ -f "$work/contents/$file" ] || fail "$file is missing"
    done
    # The program says the version the package has.
    version=$("$work/contents/usr/bin/quellbright" --version) || fail "quellbright --version failed"
    [ "$version" = "quellbright $(dpkg-deb -f "$deb" Version)" ] ||
      fail "quellbright --version says '$version'; the package is $(dpkg-deb -f "$deb" Version)"
    # dpkg-shlibdeps found the libraries the program links.
    dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0 (>=" || fail "Depends lacks the shared libraries: $(dpkg-deb -f "$deb" Depends)"
    ;;
  lintian)
    lintian --fail-on error "$(deb_file)" >&2 || fail "lintian found errors"
    ;;
  desktop_entry)
    desktop-file-validate "$work/installed/usr/share/applications/quellbright.desktop" >&2 ||
      fail "the desktop entry is not valid"
    ;;
  appstream)
    appstreamcli validate --no-net "$work"/installed/usr/share/metainfo/*.metainfo.xml >&2 ||
      fail "the AppStream metadata is not valid"
    ;;
  man_page)
    # The page renders without a warning and has every row of -help: switches, keys,
    # exit statuses and folders.
    page="$work/installed/usr/share/man/man6/quellbright.6.gz"
    MANWIDTH=100 man -l --warnings -E ascii "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l failed"
    [ ! -s "$work/man.err" ] || fail "man -l warned: $(cat "$work/man.err")"
    for heading in OPTIONS KEYS "EXIT STATUS" ENVIRONMENT FILES; do
      grep -qx "$heading" "$work/man.txt" || fail "the page has no section $heading"
    done
    for subsection in "For compatibility" "For testing"; do
      grep -qx "   $subsection" "$work/man.txt" || fail "OPTIONS has no subsection $subsection"
    done
    # FILES names the prefix the page was installed under, and the content's folders.
    grep -qF "/usr/share/quellbright/Data/" "$work/man.txt" || fail "FILES does not name /usr/share/quellbright/Data/"
    if grep -q "PREFIX" "$work/man.txt"; then fail "the page still says PREFIX: $(grep PREFIX "$work/man.txt")"; fi
    # (with the prefix it was installed under for PREFIX)
    "$build/quellbright" -help 2>/dev/null | sed -n 's/^  \([^ ]\([^ ]\| [^ ]\)*\)  .*/\1/p' | sed 's|^PREFIX/|/usr/|' |
      while read -r term; do
        grep -qF -- "$term" "$work/man.txt" || fail "the page lacks $term"
      done
    ;;
  *)
    fail "no such case"
    ;;
esac
