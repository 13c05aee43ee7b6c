#!/usr/bin/env bash
# Drawing large pictures into the 380x296 background through the codec API
# (picture_bench, one process per run), beside djpeg decoding the same JPEG
# to nowhere, the streaming decode floor. Pictures are made once with
# ImageMagick and cjpeg (quality 90, baseline and progressive; and a
# 50-megapixel progressive one at full chroma, 8160x6120 as a 50 MP camera
# gives, whose coefficients alone take 286 MiB) and kept in
# $BUILD_DIR/bench-pictures. RUNS=10 timed runs (hyperfine) and 3 memory
# runs (/usr/bin/time -f %M) per row; raw figures in pictures.tsv and
# pictures-*.json.
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs=${RUNS:-10}

need_packages hyperfine time imagemagick libjpeg-turbo-progs
build_targets picture_bench

pics=$build/bench-pictures
mkdir -p "$pics"
# A photo-like source: a plasma fractal made at a quarter size, enlarged,
# with fine grain on top, so the JPEG holds both smooth areas and detail.
make_ppm() {
  local w=$1 h=$2 out=$3
  [ -s "$out" ] && return 0
  convert -seed 7 -size "$((w / 4))x$((h / 4))" plasma:fractal -resize "${w}x${h}!" \
    -seed 7 -attenuate 0.4 +noise Gaussian -depth 8 "$out.tmp.ppm"
  mv "$out.tmp.ppm" "$out"
}
for size in 1920x1080 4000x3000 6000x4000; do
  w=${size%x*}; h=${size#*x}
  ppm=$pics/src-$size.ppm
  if [ ! -s "$pics/$size-baseline.jpg" ] || [ ! -s "$pics/$size-progressive.jpg" ] ||
     { [ "$size" = 6000x4000 ] && [ ! -s "$pics/6000x4000.bmp" ]; }; then
    make_ppm "$w" "$h" "$ppm"
    cjpeg -quality 90 -outfile "$pics/$size-baseline.jpg" "$ppm"
    cjpeg -quality 90 -progressive -outfile "$pics/$size-progressive.jpg" "$ppm"
    [ "$size" = 6000x4000 ] && convert "$ppm" -type TrueColor "BMP3:$pics/6000x4000.bmp"
    rm -f "$ppm"
  fi
done
big=$pics/8160x6120-progressive-444.jpg
if [ ! -s "$big" ]; then
  make_ppm 8160 6120 "$pics/src-8160x6120.ppm"
  cjpeg -quality 90 -progressive -sample 1x1 -outfile "$big" "$pics/src-8160x6120.ppm"
  rm -f "$pics/src-8160x6120.ppm"
fi

bench=$build/bench/picture_bench
tsv=$results/pictures.tsv
printf 'picture\tfile_mib\ttool\tmedian_ms\tcpu_ms\tmax_rss_kib\n' >"$tsv"

# Median of the peak RSS of three runs, in KiB.
peak_rss() {
  for _ in 1 2 3; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n1; done | sort -n | sed -n 2p
}
measure() {  # label file tool command...
  local label=$1 file=$2 tool=$3; shift 3
  local json=$results/pictures-$label-$tool.json
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$json" -- "$(printf '%q ' "$@")" >/dev/null
  local ms
  # Wall median, and mean CPU time (user + system), the steadier figure on
  # a busy machine.
  ms=$(python3 -c 'import json,sys; r = json.load(open(sys.argv[1]))["results"][0]; print("%.1f\t%.1f" % (r["median"] * 1000, (r["user"] + r["system"]) * 1000))' "$json")
  local mib
  mib=$(python3 -c 'import os,sys; print(f"{os.path.getsize(sys.argv[1])/2**20:.1f}")' "$file")
  printf "%s\t%s\t%s\t%s\t%s\n" "$label" "$mib" "$tool" "$ms" "$(peak_rss "$@")" >>"$tsv"
}
# A 16x16 JPEG shows each process's fixed cost (loading, setting up), which
# the larger rows include too.
if [ ! -s "$pics/16x16.jpg" ]; then
  convert -size 16x16 gradient:red-blue -depth 8 "$pics/16x16.ppm"
  cjpeg -quality 90 -outfile "$pics/16x16.jpg" "$pics/16x16.ppm"
  rm -f "$pics/16x16.ppm"
fi
measure 16x16.jpg "$pics/16x16.jpg" picture_bench "$bench" "$pics/16x16.jpg"
measure 16x16.jpg "$pics/16x16.jpg" djpeg djpeg -ppm -outfile /dev/null "$pics/16x16.jpg"
for size in 1920x1080 4000x3000 6000x4000; do
  for kind in baseline progressive; do
    f=$pics/$size-$kind.jpg
    measure "$size-$kind.jpg" "$f" picture_bench "$bench" "$f"
    measure "$size-$kind.jpg" "$f" djpeg djpeg -ppm -outfile /dev/null "$f"
  done
done
measure 8160x6120-progressive-444.jpg "$big" picture_bench "$bench" "$big"
measure 8160x6120-progressive-444.jpg "$big" djpeg djpeg -ppm -outfile /dev/null "$big"
f=$pics/6000x4000.bmp
measure 6000x4000.bmp "$f" picture_bench "$bench" "$f"
measure 6000x4000.bmp "$f" cat cat "$f"

python3 - "$tsv" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1]), delimiter='\t'))
pics = list(dict.fromkeys(r['picture'] for r in rows))
def cpu(p, mine):
    return next(float(r['cpu_ms']) for r in rows if r['picture'] == p and (r['tool'] == 'picture_bench') == mine)
# CPU ratio once each process's fixed cost (the 16x16 row) is taken off.
fixed = ('16x16.jpg' in pics) and (cpu('16x16.jpg', True), cpu('16x16.jpg', False))
print('| picture | file MiB | ours: wall ms / CPU ms | floor | floor: wall ms / CPU ms | ratio wall / CPU | CPU ratio beyond fixed cost | ours: peak RSS MiB | floor: peak RSS MiB | extra MiB |')
print('|---|---:|---:|---|---:|---:|---:|---:|---:|---:|')
for p in pics:
    ours = next(r for r in rows if r['picture'] == p and r['tool'] == 'picture_bench')
    floor = next(r for r in rows if r['picture'] == p and r['tool'] != 'picture_bench')
    t, ft = float(ours['median_ms']), float(floor['median_ms'])
    c, fc = float(ours['cpu_ms']), float(floor['cpu_ms'])
    m, fm = int(ours['max_rss_kib']) / 1024, int(floor['max_rss_kib']) / 1024
    beyond = f"{(c - fixed[0]) / (fc - fixed[1]):.2f}x" if fixed and p.endswith('.jpg') and p != '16x16.jpg' else ''
    print(f"| {p} | {ours['file_mib']} | {t:.1f} / {c:.1f} | {floor['tool']} | {ft:.1f} / {fc:.1f} | {t / ft:.2f}x / {c / fc:.2f}x | {beyond} | {m:.1f} | {fm:.1f} | {m - fm:+.1f} |")
PY
