# The wine environment every test, benchmark and `make run` shares, sourced by their scripts:
# wine's settings, the one template prefix of a test run and the copies made of it for each start.
#
# A prefix takes seconds to make (minutes before the address-space setting below), and with wine32
# installed every new prefix gets its 32-bit half, so one template is made per `make test` and each
# program start gets a copy of its own: hard links for the files wine only reads, real copies of
# the registry and .ini files it writes.

wine_bin=/usr/lib/wine/wine64
wineserver_bin=/usr/lib/wine/wineserver
wine_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_template_dir=$wine_top/build/wine-template

export WINEDEBUG=-all
# No .NET or Gecko installer prompts in a fresh prefix, and no menu builder, which wine's start
# runs in every new server to write desktop entries outside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEARCH

# 32-bit wine runs under qemu-user, which by default gives the guest 4 GiB of address space. Wine's
# 32-bit loader, started without its preloader, then tries to reserve everything above 2 GiB in
# 64 KiB steps, and qemu scans its page table for every try: about 50 s per process. A Windows
# program that is not large-address-aware never uses more than 2 GiB, so the guest gets 2 GiB
# plus 16 MiB (wine's own areas at the 2 GiB line; with 1 MiB it cannot start). Start: ~2.5 s.
# qemu reads this for 32-bit processes only; 64-bit wine ignores it.
export QEMU_RESERVED_VA=0x81000000

# Makes a prefix in DIR: wine's start, with DESKTOP (WxH) the virtual desktop the end-to-end tests
# use (activation and focus then behave as on Windows without an X window manager), and Marlett,
# with which wine draws the caption buttons and which fonts-wine keeps outside the prefix.
wine_make_prefix() {
  local dir=$1 desktop=${2:-}
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  (
    export WINEPREFIX=$dir
    DISPLAY= "$wine_bin" wineboot -i >/dev/null 2>&1
    if [ -n "$desktop" ]; then
      "$wine_bin" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
      "$wine_bin" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f >/dev/null 2>&1
    fi
    "$wineserver_bin" -w
  )
  [ -f /usr/share/wine/fonts/marlett.ttf ] && cp /usr/share/wine/fonts/marlett.ttf "$dir/drive_c/windows/Fonts/"
  touch "$dir/.complete"
}

# The run's template prefix, made when missing (or always with --fresh); safe to call from
# several processes at once.
wine_template() {
  mkdir -p "$(dirname "$wine_template_dir")"
  (
    flock 9
    if [ "${1:-}" = --fresh ] || [ ! -f "$wine_template_dir/.complete" ]; then
      wine_make_prefix "$wine_template_dir" 1024x768
    fi
  ) 9>"$wine_template_dir.lock"
}

# A prefix of its own in DIR, copied from the template.
wine_copy_template() {
  local dir=$1 file
  wine_template
  rm -rf "$dir"
  cp -al "$wine_template_dir" "$dir"
  # Wine rewrites these in place or by renaming; the template must never see it.
  while IFS= read -r -d '' file; do
    cp --remove-destination "$wine_template_dir/${file#"$dir"/}" "$file"
  done < <(find "$dir" -maxdepth 3 \( -name '*.reg' -o -name '*.ini' \) -print0)
}

# The display scale of the prefix in WINEPREFIX, in dots per inch: the system dpi, as Windows
# keeps it for the user. 96 changes nothing.
wine_set_dpi() {
  [ "${1:-96}" = 96 ] && return 0
  "$wine_bin" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$wineserver_bin" -w
}
