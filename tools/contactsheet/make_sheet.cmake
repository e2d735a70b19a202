# Writes an SVG page showing every picture of LIST (lines "path w h", paths
# under resources/) at its logical size with its name under it, flowed into
# rows, on a checkerboard so transparent parts show. Pictures the game tints
# are shown a second time with a typical tint. OUT sits in the build dir, next
# to resources/, so the page can refer to the pictures by relative path.
cmake_minimum_required(VERSION 3.20)

set(page_w 1240)
set(gap 14)
set(label_h 16)

# Pictures that are tinted in the game, with a tint they are given there.
set(tint_images/hintsmenu_button_white.png "150 50 240")
set(tint_k_morecarousel/c_btn.png "25 215 115")

file(STRINGS ${LIST} lines)
set(items "")
foreach(line IN LISTS lines)
  list(APPEND items "${line}")
  string(REPLACE " " ";" f "${line}")
  list(GET f 0 path)
  if(DEFINED tint_${path})
    list(APPEND items "${line} tint")
  endif()
endforeach()

set(body "")
set(x ${gap})
set(y ${gap})
set(row_h 0)
set(tint_id 0)
foreach(item IN LISTS items)
  string(REPLACE " " ";" f "${item}")
  list(GET f 0 path)
  list(GET f 1 w)
  list(GET f 2 h)
  list(LENGTH f n)
  get_filename_component(name ${path} NAME)
  # Cells are at least wide enough for their label.
  string(LENGTH "${path}" chars)
  math(EXPR label_w "${chars} * 6")
  set(cell_w ${w})
  if(label_w GREATER cell_w)
    set(cell_w ${label_w})
  endif()
  math(EXPR right "${x} + ${cell_w}")
  if(right GREATER page_w AND x GREATER gap)
    math(EXPR y "${y} + ${row_h} + ${label_h} + ${gap}")
    set(x ${gap})
    set(row_h 0)
  endif()
  math(EXPR ix "${x} + (${cell_w} - ${w}) / 2")
  math(EXPR ty "${y} + ${h} + 12")
  math(EXPR tx "${x} + ${cell_w} / 2")
  string(APPEND body "  <rect x=\"${ix}\" y=\"${y}\" width=\"${w}\" height=\"${h}\" fill=\"url(#checker)\"/>\n")
  set(label "${path}")
  if(n EQUAL 4)
    math(EXPR tint_id "${tint_id} + 1")
    string(REPLACE " " ";" rgb "${tint_${path}}")
    list(GET rgb 0 r)
    list(GET rgb 1 g)
    list(GET rgb 2 b)
    # Multiply the picture's colours by the tint, as the game does.
    foreach(c r g b)
      math(EXPR v "${${c}} * 1000 / 255")
      if(v LESS 10)
        set(${c} "0.00${v}")
      elseif(v LESS 100)
        set(${c} "0.0${v}")
      elseif(v LESS 1000)
        set(${c} "0.${v}")
      else()
        set(${c} "1")
      endif()
    endforeach()
    string(APPEND body "  <filter id=\"tint${tint_id}\" color-interpolation-filters=\"sRGB\"><feColorMatrix type=\"matrix\" values=\"${r} 0 0 0 0  0 ${g} 0 0 0  0 0 ${b} 0 0  0 0 0 1 0\"/></filter>\n")
    string(APPEND body "  <image href=\"resources/${path}\" x=\"${ix}\" y=\"${y}\" width=\"${w}\" height=\"${h}\" preserveAspectRatio=\"none\" filter=\"url(#tint${tint_id})\"/>\n")
    set(label "${path} (tinted ${tint_${path}})")
  else()
    string(APPEND body "  <image href=\"resources/${path}\" x=\"${ix}\" y=\"${y}\" width=\"${w}\" height=\"${h}\" preserveAspectRatio=\"none\"/>\n")
  endif()
  string(APPEND body "  <text x=\"${tx}\" y=\"${ty}\">${label} ${w}x${h}</text>\n")
  math(EXPR x "${x} + ${cell_w} + ${gap}")
  if(h GREATER row_h)
    set(row_h ${h})
  endif()
endforeach()
math(EXPR page_h "${y} + ${row_h} + ${label_h} + ${gap}")

file(WRITE ${OUT} "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"${page_w}\" height=\"${page_h}\" viewBox=\"0 0 ${page_w} ${page_h}\">
  <defs>
    <pattern id=\"checker\" width=\"16\" height=\"16\" patternUnits=\"userSpaceOnUse\">
      <rect width=\"16\" height=\"16\" fill=\"#9a9a9a\"/>
      <rect width=\"8\" height=\"8\" fill=\"#b4b4b4\"/>
      <rect x=\"8\" y=\"8\" width=\"8\" height=\"8\" fill=\"#b4b4b4\"/>
    </pattern>
  </defs>
  <rect width=\"${page_w}\" height=\"${page_h}\" fill=\"#5f6670\"/>
  <g font-family=\"DejaVu Sans\" font-size=\"9\" fill=\"#ffffff\" text-anchor=\"middle\">
${body}  </g>
</svg>
")
