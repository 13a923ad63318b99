# The store the benches start the program with. Sourced by them:
#     . bench/pinlet-store.sh; seed_pinlet FOLDER N
# writes FOLDER/vimo-pinlet/vimo.ini with N notes of two lines, spread over
# the screen, every option on.
seed_pinlet() {  # folder N
  local dir=$1/vimo-pinlet n=$2 i
  mkdir -p "$dir"
  {
    echo "[boot]"
    echo "file=$n"
    for ((i = 1; i <= n; i++)); do
      printf '[%d]\nline=2\n0=note %d of the bench\n1=a second line of text\n' "$i" "$i"
      printf 'height=92\nwidth=122\ntop=%d\nleft=%d\n' $((20 + (i * 23) % 600)) $((20 + (i * 37) % 850))
    done
    printf '[Screen]\nVisible=1\nOnStart=1\nOnTop=1\nShowAllWhenAdd=1\n'
  } >"$dir/vimo.ini"
}
