// The page's files compressed beside them, for a server that sends them
// so (web/serve.py does): NAME.br with brotli, for browsers that take it,
// and NAME.gz with gzip, for those that do not. Both at their smallest,
// once at build time, and the same bytes on every build.
//
//   node compress.mjs FILE...
import {readFileSync, writeFileSync} from 'node:fs';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const kText = /\.(html|js|md|svg|webmanifest)$/;
for (const name of process.argv.slice(2)) {
  const body = readFileSync(name);
  writeFileSync(`${name}.br`, brotliCompressSync(body, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_MODE]: kText.test(name) ? constants.BROTLI_MODE_TEXT :
                                                       constants.BROTLI_MODE_GENERIC,
      [constants.BROTLI_PARAM_SIZE_HINT]: body.length,
    },
  }));
  writeFileSync(`${name}.gz`, gzipSync(body, {level: 9}));
}
