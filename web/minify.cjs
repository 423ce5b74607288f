// A script of the page without its comments and spaces, and with the names
// of its functions' own variables shortened, on the standard output: read
// by acorn and written by terser, emscripten's own copy of it (TERSER, its
// folder). The names a script shares with another, those of its top level,
// stay as they are, as do the properties of objects.
//
//   node minify.cjs TERSER FILE
'use strict';
const {readFileSync} = require('node:fs');
const acorn = require('acorn');
const terser = require(process.argv[2]);

const tree = terser.AST_Node.from_mozilla_ast(
    acorn.parse(readFileSync(process.argv[3], 'utf8'), {ecmaVersion: 'latest'}));
tree.figure_out_scope();
tree.compute_char_frequency();
tree.mangle_names();
process.stdout.write(tree.print_to_string());
