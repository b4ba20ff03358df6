// The page's script made small for the one file: standard input to standard
// output, through Debian's terser (node-terser). The page's files share one
// function scope, whose names it shortens; what the glue and the tests reach
// hangs on window.
const { minify } = require('terser');

const source = require('fs').readFileSync(0, 'utf8');
minify(source, { compress: true, mangle: true, format: { comments: false } }).then(
  (r) => process.stdout.write(r.code),
  (e) => {
    console.error('minify.cjs: ' + e);
    process.exit(1);
  },
);
