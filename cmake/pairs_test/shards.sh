# pairs.txt lists the pairs to compare, OLD NEW a line. Job K of 3 (of a CI matrix, of a
# cluster's job array, or here three jobs on one machine) compares its part of the list:
for k in 1 2 3; do
  split -n l/$k/3 pairs.txt | picdiff --pairs-from - --format jsonl >part$k.jsonl &
done
wait
# The parts, joined in their order, are what one run over the whole list writes.
cat part1.jsonl part2.jsonl part3.jsonl >all.jsonl
picdiff --pairs-from pairs.txt --format jsonl | cmp - all.jsonl && echo "the same"
# How many pairs differ, and which could not be compared:
grep -c '"status":"different"' all.jsonl
grep '"status":"error"' all.jsonl
