# The page's files in the page's folder, once the core is built (cmake -P):
# the page's script; the worker's, the core's own script in front of it;
# the core; index.html configured with the settings, the fields of the form
# (FIELDS, made from the table of settings) and with the version
# of each script and of the core, the start of its SHA-256; the README the
# page links; and every file gzipped beside it (NAME.gz) for a server that
# sends it so.
#
#   cmake -DSOURCE_DIR=web -DREADME=README.md -DCORE_DIR=core -DPAGE_DIR=page
#         -DFIELDS=form_fields.html -DSETTINGS=page_settings.cmake -P page_files.cmake
include(${SETTINGS})
file(READ ${FIELDS} PAGE_FIELDS)
configure_file(${SOURCE_DIR}/page.js ${PAGE_DIR}/page.js COPYONLY)
file(READ ${CORE_DIR}/roseplot_core.js core_script)
file(READ ${SOURCE_DIR}/worker.js worker_script)
file(WRITE ${PAGE_DIR}/worker.js "${core_script}")
file(APPEND ${PAGE_DIR}/worker.js "\n${worker_script}")
configure_file(${CORE_DIR}/roseplot_core.wasm ${PAGE_DIR}/roseplot_core.wasm COPYONLY)
configure_file(${README} ${PAGE_DIR}/README.md COPYONLY)

foreach(file_and_name page.js:JS worker.js:WORKER roseplot_core.wasm:WASM)
  string(REPLACE ":" ";" file_and_name ${file_and_name})
  list(GET file_and_name 0 file)
  list(GET file_and_name 1 name)
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(SUBSTRING ${hash} 0 16 PAGE_${name}_VERSION)
endforeach()
configure_file(${SOURCE_DIR}/index.html ${PAGE_DIR}/index.html @ONLY)

foreach(file index.html page.js worker.js roseplot_core.wasm README.md)
  file(ARCHIVE_CREATE OUTPUT ${PAGE_DIR}/${file}.gz PATHS ${PAGE_DIR}/${file} FORMAT raw
       COMPRESSION GZip COMPRESSION_LEVEL 9)
endforeach()
