#!/usr/bin/env bash
# Measures quorvid-server on this machine (loopback only): saves per second and latency on SQLite,
# on PostgreSQL with one server process and with two, and proven scores per second. Starts and
# stops everything it uses, a throwaway PostgreSQL cluster included.
#   bash tools/server_load.sh [BUILD_DIR] [SECONDS]
# QV_SERVER_CPUS and QV_LOAD_CPUS (taskset lists, e.g. 2-8 and 9-14) pin the servers and the load
# generator to cores of their own, so neither measures the other's share of the machine;
# QV_SCORE_THREADS sets how many scores are posted at once (default: one per core of the machine).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
seconds=${2:-10}
work=$(mktemp -d /tmp/qv-load-XXXXXX)
pids=()
pg=""
pin_server=(); [ -n "${QV_SERVER_CPUS:-}" ] && pin_server=(taskset -c "$QV_SERVER_CPUS")
pin_load=(); [ -n "${QV_LOAD_CPUS:-}" ] && pin_load=(taskset -c "$QV_LOAD_CPUS")
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "$pg" ]; then as_pg "$pg/pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

start_server() {  # DB PORTFILE; sets $url
  "${pin_server[@]}" "$build/quorvid-server" --db "$1" --listen 127.0.0.1:0 --data data --threads 64 --connections 16 \
    --address-rate 1000000 --player-rate 100000 --access-log /dev/null >"$2" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q "listening on" "$2" 2>/dev/null && break; sleep 0.1; done
  url="http://$(grep -o '127.0.0.1:[0-9]*' "$2")"
}
load() { "${pin_load[@]}" "$build/tools/server_load" --players 2000 --threads 64 --seconds "$seconds" --max-requests 2000000 "$@" || echo "(some requests failed)"; }

# A genuine recording to prove: one bot run of the game itself.
"$build/quorvid" --headless --bot --runs 1 --seed 7 --data data --save-dir "$work/bot" --record "$work/run.qvrec" \
  >"$work/bot.txt" 2>&1
score=$(grep -o 'distance [0-9.]*' "$work/bot.txt" | head -1 | awk '{print int($2)}')

echo "== SQLite, one server (load average $(cut -d" " -f1-3 /proc/loadavg))"
start_server "$work/load.db" "$work/s1.txt"
load --url "$url" --recording "$work/run.qvrec" --scores 150 --score "$score" ${QV_SCORE_THREADS:+--score-threads "$QV_SCORE_THREADS"}
echo "(each score a run of $(grep -o '[0-9.]* s, ended' "$work/bot.txt" | head -1 | cut -d' ' -f1) s of play)"
kill "${pids[0]}"; wait "${pids[0]}" 2>/dev/null || true
pids=()

pg=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$pg" ]; then echo "PostgreSQL is not installed: skipping its figures"; exit 0; fi
mkdir "$work/pg"; [ "$(id -u)" = 0 ] && chown postgres "$work" "$work/pg"
as_pg "$pg/initdb" -D "$work/pg" -A trust -U qv --no-sync >/dev/null
as_pg "$pg/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w -o "-k $work -c listen_addresses= -c max_connections=300" start >/dev/null
db="postgresql://qv@/postgres?host=$work"

echo "== PostgreSQL, one server (load average $(cut -d" " -f1-3 /proc/loadavg))"
start_server "$db" "$work/p1.txt"
first=$url
load --url "$first"
echo "== PostgreSQL, two servers (load average $(cut -d" " -f1-3 /proc/loadavg))"
start_server "$db" "$work/p2.txt"
load --url "$first,$url"
