#!/usr/bin/env bash
# The Debian package as a pharmacy receives it: built by CPack from this build tree, its control
# fields and file list checked, unpacked with dpkg-deb -x (never installed) and its programs run
# as an ordinary user who cannot write the program's folder; lintian when it is installed.
# Usage: test_package.sh SOURCE_DIR BUILD_DIR VERSION CPACK
set -euo pipefail
SRC=$1
BUILD=$2
VERSION=$3
CPACK=$4

if ! command -v dpkg-deb >/dev/null; then
  echo "dpkg-deb is not installed: the package test is skipped."
  exit 77
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Under /tmp, whatever TMPDIR says: the ordinary user must reach it.
TMP=$(mktemp -d -p /tmp farmavigil-pacote.XXXXXX)
trap 'chmod -R u+w "$TMP" 2>/dev/null; rm -rf "$TMP"' EXIT
chmod 0755 "$TMP"

# --- build --------------------------------------------------------------------------------
"$CPACK" --config "$BUILD/CPackConfig.cmake" -B "$TMP/out" >"$TMP/cpack.log" 2>&1 || {
  cat "$TMP/cpack.log" >&2
  fail "cpack did not build the package"
}
ARCH=$(dpkg --print-architecture)
DEB="$TMP/out/farmavigil_${VERSION}_${ARCH}.deb"
[[ -f $DEB ]] || fail "no $(basename "$DEB") in: $(ls "$TMP/out")"

# --- control fields -----------------------------------------------------------------------
field() { dpkg-deb -f "$DEB" "$1"; }
[[ $(field Package) == farmavigil ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$VERSION" ]] || fail "Version: $(field Version), expected $VERSION"
[[ $(field Architecture) == "$ARCH" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
DEPENDS=$(field Depends)
# The libraries both programs link, and the embedded engine they load.
required=(libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libfbclient2
  firebird3.0-server-core libcurl4 libxml2 libzip libssl)
# The browser needs its helper process, a program of its own.
if objdump -p "$BUILD/src/farmavigil" | grep -q 'NEEDED.*libQt6WebEngineCore'; then
  required+=(libqt6webenginecore6-bin)
fi
for dep in "${required[@]}"; do
  re=${dep//./\\.}
  re=${re//+/\\+}
  grep -Eq "(^|, )${re}[^ ,]*( |,|$)" <<<"$DEPENDS" || fail "Depends lacks $dep: $DEPENDS"
done
names=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$DEPENDS" | sort)
[[ -z $(uniq -d <<<"$names") ]] || fail "Depends names a package twice: $DEPENDS"
if grep -Eq -- '-dev( |,|$)|(^|, )(cmake|ninja-build|g\+\+|googletest|libgtest)' <<<"$DEPENDS"; then
  fail "Depends names a build-only package: $DEPENDS"
fi

# --- file list ----------------------------------------------------------------------------
dpkg-deb -c "$DEB" >"$TMP/conteudo"
awk '{print $6}' "$TMP/conteudo" | sed 's|/$||' >"$TMP/arquivos"
awk '$2 != "root/root"' "$TMP/conteudo" | grep . && fail "files not owned by root"
expected=(
  ./usr/bin/farmavigil ./usr/bin/farmavigil-cli
  ./usr/share/applications/farmavigil.desktop ./usr/share/icons/hicolor/scalable/apps/farmavigil.svg
  ./usr/share/doc/farmavigil/README.md ./usr/share/doc/farmavigil/copyright
  ./usr/share/doc/farmavigil/changelog.gz
)
# Every reference file of the source tree is shipped.
while IFS= read -r f; do
  expected+=("./usr/share/farmavigil/$(basename "$f")")
done < <(find "$SRC/src/resources" -type f -iname '*.txt' 2>/dev/null)
for f in "${expected[@]}"; do
  grep -qxF "$f" "$TMP/arquivos" || fail "missing from the package: $f"
done
grep -vxE '\.|\./usr|\./usr/(bin|share)(/.*)?' "$TMP/arquivos" && fail "files outside /usr/bin and /usr/share"
[[ $(grep -c '^\./usr/bin/.' "$TMP/arquivos") == 2 ]] || fail "/usr/bin holds other files: $(grep '^\./usr/bin/' "$TMP/arquivos")"
grep -E '\.(a|h|o)$|/include/|/test_' "$TMP/arquivos" && fail "build files in the package"

# --- unpacked -----------------------------------------------------------------------------
ROOT="$TMP/raiz"
dpkg-deb -x "$DEB" "$ROOT"
PROG="$ROOT/usr/bin"
[[ -x $PROG/farmavigil && -x $PROG/farmavigil-cli ]] || fail "programs not executable"
for p in farmavigil farmavigil-cli; do
  file -b "$PROG/$p" | grep -q ', stripped' || fail "$p is not stripped: $(file -b "$PROG/$p")"
done
if ldd "$PROG/farmavigil" "$PROG/farmavigil-cli" | grep 'not found'; then fail "unresolved libraries"; fi

# Desktop entry: shown in the Office menu, starting the installed program with its icon.
DESKTOP="$ROOT/usr/share/applications/farmavigil.desktop"
grep -qx 'Type=Application' "$DESKTOP" || fail "desktop entry type"
grep -Eqx 'Categories=([^;]*;)*Office;.*' "$DESKTOP" || fail "desktop entry is not in Office"
grep -qx 'Name=Farmavigil' "$DESKTOP" || fail "desktop entry name"
grep -q '^Comment=.*controlados' "$DESKTOP" || fail "desktop entry comment"
exec_prog=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$DESKTOP")
[[ -x $PROG/$exec_prog && $exec_prog == farmavigil ]] || fail "Exec=$exec_prog is not the installed program"
icon=$(sed -n 's/^Icon=//p' "$DESKTOP")
[[ -f $ROOT/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "Icon=$icon is not installed"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$DESKTOP" || fail "desktop-file-validate"; fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$ROOT/usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "icon is not well-formed"
fi
zcat "$ROOT/usr/share/doc/farmavigil/changelog.gz" | head -1 | grep -qF "farmavigil ($VERSION)" ||
  fail "changelog does not start with version $VERSION"

# --- run as an ordinary user ---------------------------------------------------------------
# The program's folder cannot be written; root writes anywhere, so it runs as nobody.
chmod a-w "$PROG"
USR="$TMP/usuario"
mkdir -p "$USR/lock" "$USR/dados" "$USR/segundo" "$USR/ambiente" "$USR/opcao"
AS_USER=()
if [[ $(id -u) == 0 ]]; then
  chown -R nobody:"$(id -gn nobody)" "$USR"
  AS_USER=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi
as_user() {
  "${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$USR" LANG=C.UTF-8 XDG_DATA_HOME="$USR/dados" \
    FIREBIRD_LOCK="$USR/lock" "$@"
}
# shellcheck disable=SC2016 # $1 is expanded by the inner shell
[[ $("${AS_USER[@]}" sh -c 'test -w "$1" && echo writable || echo read-only' sh "$PROG") == read-only ]] ||
  fail "the program folder is writable for the user running the test"

out=$(as_user "$PROG/farmavigil-cli" versao) || fail "versao failed"
[[ $out == "$VERSION" ]] || fail "versao printed '$out', expected $VERSION"

as_user "$PROG/farmavigil-cli" init-db >"$TMP/init.log" 2>&1 || {
  cat "$TMP/init.log" >&2
  fail "init-db failed"
}
PASTA="$USR/dados/farmavigil"
[[ -s $PASTA/VORDANE.FDB ]] || fail "no database in $PASTA: $(ls -la "$PASTA")"
[[ $(stat -c %U "$PASTA/VORDANE.FDB") == $(stat -c %U "$USR") ]] || fail "database not owned by the user"
[[ $(find "$ROOT" -iname '*.fdb' -o -iname 'vordane.ini' | wc -l) == 0 ]] || fail "files written beside the program"
# The first start copied every shipped reference file.
for f in "$ROOT"/usr/share/farmavigil/*; do
  [[ -e $f ]] || continue
  cmp -s "$f" "$PASTA/$(basename "$f")" || fail "reference file $(basename "$f") not copied to $PASTA"
done

# Another user of the workstation, with no FIREBIRD_LOCK: the engine's default lock folder
# /tmp/firebird may belong to someone else (a Firebird server, the first user); the program
# keeps its locks in the user's own folder.
"${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$USR" LANG=C.UTF-8 XDG_DATA_HOME="$USR/segundo" \
  "$PROG/farmavigil-cli" init-db >"$TMP/init.log" 2>&1 || {
  cat "$TMP/init.log" >&2
  fail "init-db without FIREBIRD_LOCK failed"
}
[[ -s $USR/segundo/farmavigil/VORDANE.FDB ]] || fail "no database for the second user"
[[ -n $(ls -A "$USR/segundo/farmavigil/.firebird") ]] || fail "the engine's locks are not in the user's folder"

# FARMAVIGIL_HOME and --home still win.
as_user env FARMAVIGIL_HOME="$USR/ambiente" "$PROG/farmavigil-cli" init-db >"$TMP/init.log" 2>&1 || {
  cat "$TMP/init.log" >&2
  fail "init-db with FARMAVIGIL_HOME failed"
}
[[ -s $USR/ambiente/VORDANE.FDB ]] || fail "FARMAVIGIL_HOME was not used"
as_user env FARMAVIGIL_HOME="$USR/ambiente" "$PROG/farmavigil-cli" --home "$USR/opcao" init-db >"$TMP/init.log" 2>&1 || {
  cat "$TMP/init.log" >&2
  fail "init-db with --home failed"
}
[[ -s $USR/opcao/VORDANE.FDB ]] || fail "--home was not used"

# --- lintian ------------------------------------------------------------------------------
if command -v lintian >/dev/null; then
  as_user lintian --fail-on error --tag-display-limit 0 "$DEB" || fail "lintian found errors"
else
  echo "lintian is not installed: its checks are skipped."
fi
echo "package $(basename "$DEB") checked"
