# The frame-time chart: every measured frame of the show, coloured by scene, with its fill
# limit (plain OpenGL writing the same fragments) in grey and the 60-frames-a-second line. gnuplot -e "frames='FRAMES.tsv'; chart='perf.png'" frame_chart.gp
set terminal pngcairo size 1400,600 font "DejaVu Sans,11"
set output chart
set title "Frame time over the show, 1024 x 768, llvmpipe"
set xlabel "show time (s)"
set ylabel "frame time (ms, log scale)"
set logscale y
set xrange [0:271]
set grid ytics
set key outside right
set datafile separator "\t"
scenes = "0 13 15 16 1 17 18 14"
plot frames skip 1 using 1:5 with points pointtype 1 pointsize 0.5 linecolor "gray70" title "fill limit", \
     for [s in scenes] frames skip 1 using 1:(column(2) == s + 0 ? column(3) : NaN) \
       with points pointtype 7 pointsize 0.6 title "scene ".s, \
     1000.0 / 60 with lines dashtype 2 linecolor "black" title "60 fps"
