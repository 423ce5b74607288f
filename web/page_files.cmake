# The page's files in the page's folder, once the core is built (cmake -P):
# the page's script; the worker's, the core's own script in front of it;
# the core; index.html configured with the settings, the fields of the form
# (FIELDS, made from the table of settings) and with the version
# of each script and of the core, the start of its SHA-256; the README the
# page links; the web app's manifest and its icons (from ICONS, the
# program's own); the service worker, configured with the files it keeps
# and with the version of index.html, which holds the version of every
# other; and every file gzipped beside it (NAME.gz) for a server that sends
# it so.
#
#   cmake -DSOURCE_DIR=web -DREADME=README.md -DCORE_DIR=core -DPAGE_DIR=page
#         -DFIELDS=form_fields.html -DSETTINGS=page_settings.cmake
#         -DICONS=data/icons/hicolor -P page_files.cmake
include(${SETTINGS})
file(READ ${FIELDS} PAGE_FIELDS)
configure_file(${SOURCE_DIR}/page.js ${PAGE_DIR}/page.js COPYONLY)
file(READ ${CORE_DIR}/roseplot_core.js core_script)
file(READ ${SOURCE_DIR}/worker.js worker_script)
file(WRITE ${PAGE_DIR}/worker.js "${core_script}")
file(APPEND ${PAGE_DIR}/worker.js "\n${worker_script}")
configure_file(${CORE_DIR}/roseplot_core.wasm ${PAGE_DIR}/roseplot_core.wasm COPYONLY)
configure_file(${README} ${PAGE_DIR}/README.md COPYONLY)
configure_file(${SOURCE_DIR}/roseplot.webmanifest ${PAGE_DIR}/roseplot.webmanifest COPYONLY)
configure_file(${ICONS}/scalable/apps/org.example.roseplot.svg ${PAGE_DIR}/icons/roseplot.svg
               COPYONLY)
set(icons icons/roseplot.svg)
foreach(size 256 128 48)
  configure_file(${ICONS}/${size}x${size}/apps/org.example.roseplot.png
                 ${PAGE_DIR}/icons/roseplot-${size}.png COPYONLY)
  list(APPEND icons icons/roseplot-${size}.png)
endforeach()

foreach(file_and_name page.js:JS worker.js:WORKER roseplot_core.wasm:WASM)
  string(REPLACE ":" ";" file_and_name ${file_and_name})
  list(GET file_and_name 0 file)
  list(GET file_and_name 1 name)
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(SUBSTRING ${hash} 0 16 PAGE_${name}_VERSION)
endforeach()
configure_file(${SOURCE_DIR}/index.html ${PAGE_DIR}/index.html @ONLY)
file(SHA256 ${PAGE_DIR}/index.html hash)
string(SUBSTRING ${hash} 0 16 PAGE_HTML_VERSION)
list(JOIN icons " " icons)
set(PAGE_OFFLINE_FILES "./ page.js?v=${PAGE_JS_VERSION} worker.js?v=${PAGE_WORKER_VERSION} \
roseplot_core.wasm?v=${PAGE_WASM_VERSION} roseplot.webmanifest ${icons}")
configure_file(${SOURCE_DIR}/sw.js ${PAGE_DIR}/sw.js @ONLY)

foreach(file index.html page.js worker.js roseplot_core.wasm README.md sw.js
             roseplot.webmanifest icons/roseplot.svg)
  file(ARCHIVE_CREATE OUTPUT ${PAGE_DIR}/${file}.gz PATHS ${PAGE_DIR}/${file} FORMAT raw
       COMPRESSION GZip COMPRESSION_LEVEL 9)
endforeach()
