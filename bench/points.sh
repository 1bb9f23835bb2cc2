# The benches' source file, sourced by them: POINTS pseudo-random NAD83
# points inside Kestava (latitude 43.6-49.4 N, longitude 91.0-95.9 W, in UTM
# zone 15) as packed degrees-minutes-seconds, with a name, a number and an
# elevation in feet, the same points as bench/file_job.sh makes.
bench_points() {  # points file
  awk -v n="$1" -v dms="$2" 'BEGIN {
    srand(20261218)
    for (i = 1; i <= n; i++) {
      lat = 43.6 + rand() * 5.8; lon = 91.0 + rand() * 4.9
      for (k = 1; k <= 2; k++) {
        v = (k == 1 ? lat : lon)
        ms = int(v * 3600000 + 0.5)
        d = int(ms / 3600000); m = int((ms % 3600000) / 60000); s = (ms % 60000) / 1000
        p[k] = sprintf("%d%02d%06.3f", d, m, s)
      }
      printf "%s,%s,P%d,%d,%.2f\r\n", p[1], p[2], i, i, 250 + rand() * 300 > dms
    }
  }'
}
