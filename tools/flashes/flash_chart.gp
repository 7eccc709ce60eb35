# The flash chart: for every second of the show, the flashes a second that a quarter of the
# screen reaches, general and red, as made and under -calm, with the rule's limit of three.
#   gnuplot -e "made='MADE.tsv'; calm='CALM.tsv'; chart='flashes.png'" flash_chart.gp
# (each file flash_analyser's rows: second, general, red, ...)
set terminal pngcairo size 1400,500 font "DejaVu Sans,11"
set output chart
set title "Flashes a second over a quarter of the screen, the whole show (three-flash rule)"
set xlabel "show time (s)"
set ylabel "flashes a second"
set xrange [0:271]
set yrange [0:*]
set grid ytics
set key outside right
set datafile separator "\t"
plot made skip 1 using 1:2 with steps linewidth 2 linecolor "#c03030" title "general, as made", \
     made skip 1 using 1:3 with steps linewidth 1 dashtype 2 linecolor "#e08000" title "red, as made", \
     calm skip 1 using 1:2 with steps linewidth 2 linecolor "#2060c0" title "general, -calm", \
     calm skip 1 using 1:3 with steps linewidth 1 dashtype 2 linecolor "#20a0a0" title "red, -calm", \
     3 with lines linewidth 2 dashtype 3 linecolor "black" title "limit (3)"
