// The page's script made small for the one file: standard input to standard
// output, through Debian's terser (node-terser). Names of the top level stay,
// since the page's scripts and the tests reach each other through them.
const { minify } = require('terser');

const source = require('fs').readFileSync(0, 'utf8');
minify(source, { compress: true, mangle: true, format: { comments: false } }).then(
  (r) => process.stdout.write(r.code),
  (e) => {
    console.error('minify.cjs: ' + e);
    process.exit(1);
  },
);
