# Copies the page's files next to forgeland.js and writes sw.js from its template with a
# cache name that changes whenever the program, its assets or the page change.
#   cmake -DOUT=<build folder> -DWEB_DIR=<platform/web> -P this
file(GLOB icons ${WEB_DIR}/icons/*.png)
file(COPY ${WEB_DIR}/index.html ${WEB_DIR}/forgeland-page.js ${WEB_DIR}/manifest.webmanifest DESTINATION ${OUT})
file(COPY ${icons} DESTINATION ${OUT}/icons)
set(digests "")
file(GLOB copied_icons RELATIVE ${OUT} ${OUT}/icons/*.png)
list(SORT copied_icons)
foreach(f forgeland.js forgeland.wasm forgeland.data index.html forgeland-page.js manifest.webmanifest ${copied_icons})
  file(SHA256 ${OUT}/${f} d)
  string(APPEND digests "${d}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 version)
file(READ ${WEB_DIR}/sw.js sw)
string(REPLACE "@CACHE_VERSION@" "${version}" sw "${sw}")
file(WRITE ${OUT}/sw.js "${sw}")
