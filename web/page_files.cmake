# The page's files in the page's folder, once the core is built (cmake -P):
# the page's script; the worker's, the core's own script in front of it;
# the core; index.html configured with the settings, the fields of the form
# (FIELDS, made from the table of settings) and with the version
# of each script and of the core, the start of its SHA-256; the README the
# page links; the web app's manifest and its icons (the scalable one from
# ICONS, the program's own, the large ones from PAGE_ICONS, page_icons.py's); the service worker, configured with the files it keeps
# and with the version of index.html, which holds the version of every
# other, and the _headers file of the page's answers. The scripts go without their comments and spaces, their local
# names shortened (minify.cjs, under Node.js, with emscripten's own terser,
# TERSER), and the HTML without the comments of its style and script and
# the spaces in front of its lines (minify_html.mjs). Every file but the
# icons is compressed beside it with brotli and with gzip (NAME.br,
# NAME.gz, by COMPRESSOR under Node.js) for a server that sends it so.
#
#   cmake -DSOURCE_DIR=web -DREADME=README.md -DCORE_DIR=core -DPAGE_DIR=page
#         -DFIELDS=form_fields.html -DSETTINGS=page_settings.cmake
#         -DICONS=data/icons/hicolor -DPAGE_ICONS=web/icons -DTERSER=emscripten/third_party/terser
#         -DCOMPRESSOR=web/compress.mjs -P page_files.cmake
include(${SETTINGS})
file(READ ${FIELDS} PAGE_FIELDS)

# The script of the file given, minified (minify.cjs), in the variable
# named.
function(minified file variable)
  execute_process(COMMAND node ${SOURCE_DIR}/minify.cjs ${TERSER} ${file} OUTPUT_VARIABLE script
                  COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} "${script}" PARENT_SCOPE)
endfunction()

minified(${SOURCE_DIR}/page.js page_script)
file(WRITE ${PAGE_DIR}/page.js "${page_script}")
# The worker's script minified with the core's in front, whose names within
# are shortened as well. The core's script ends in an expression without
# its semicolon.
file(READ ${CORE_DIR}/roseplot_core.js core_script)
file(READ ${SOURCE_DIR}/worker.js worker_script)
file(WRITE ${PAGE_DIR}/worker.js "${core_script};\n${worker_script}")
minified(${PAGE_DIR}/worker.js worker_script)
file(WRITE ${PAGE_DIR}/worker.js "${worker_script}")
configure_file(${CORE_DIR}/roseplot_core.wasm ${PAGE_DIR}/roseplot_core.wasm COPYONLY)
configure_file(${README} ${PAGE_DIR}/README.md COPYONLY)
configure_file(${SOURCE_DIR}/roseplot.webmanifest ${PAGE_DIR}/roseplot.webmanifest COPYONLY)
configure_file(${ICONS}/scalable/apps/org.example.roseplot.svg ${PAGE_DIR}/icons/roseplot.svg
               COPYONLY)
set(icons icons/roseplot.svg)
foreach(name roseplot-192.png roseplot-512-maskable.png)
  configure_file(${PAGE_ICONS}/${name} ${PAGE_DIR}/icons/${name} COPYONLY)
  list(APPEND icons icons/${name})
endforeach()

foreach(file_and_name page.js:JS worker.js:WORKER roseplot_core.wasm:WASM)
  string(REPLACE ":" ";" file_and_name ${file_and_name})
  list(GET file_and_name 0 file)
  list(GET file_and_name 1 name)
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(SUBSTRING ${hash} 0 16 PAGE_${name}_VERSION)
endforeach()
configure_file(${SOURCE_DIR}/index.html ${PAGE_DIR}/index.html @ONLY)
execute_process(COMMAND node ${SOURCE_DIR}/minify_html.mjs ${PAGE_DIR}/index.html
                COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 ${PAGE_DIR}/index.html hash)
string(SUBSTRING ${hash} 0 16 PAGE_HTML_VERSION)
# The core is named to the browser with the page's own answer, so that its
# fetch starts before the page's first script runs, in the _headers file
# that static hosts such as Netlify and Cloudflare Pages read (and
# serve.py): the paths of the page, each with its headers below it.
set(core_link "Link: <roseplot_core.wasm?v=${PAGE_WASM_VERSION}>; rel=preload; as=fetch; crossorigin")
file(WRITE ${PAGE_DIR}/_headers "/\n  ${core_link}\n/index.html\n  ${core_link}\n")
list(JOIN icons " " icons)
set(PAGE_OFFLINE_FILES "./ page.js?v=${PAGE_JS_VERSION} worker.js?v=${PAGE_WORKER_VERSION} \
roseplot_core.wasm?v=${PAGE_WASM_VERSION} roseplot.webmanifest ${icons} README.md")
minified(${SOURCE_DIR}/sw.js sw_script)
file(CONFIGURE OUTPUT ${PAGE_DIR}/sw.js CONTENT "${sw_script}" @ONLY)

set(compressed index.html page.js worker.js roseplot_core.wasm README.md sw.js roseplot.webmanifest
               icons/roseplot.svg)
execute_process(COMMAND node ${COMPRESSOR} ${compressed} WORKING_DIRECTORY ${PAGE_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
