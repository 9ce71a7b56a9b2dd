// Lints the browser edition's JavaScript: the page and its workers, the
// Node.js tests and server, and the browser benchmark with its bare page.
// Run from the repository's top: eslint -c web/eslint.config.js web bench
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['**/node_modules/', 'build/'] },
  { files: ['web/**/*.js', 'web/**/*.mjs', 'bench/web_browser.mjs', 'bench/web_firefox.mjs', 'bench/web_baseline/*.js'] },
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 'latest', sourceType: 'module' },
    rules: {
      // Functions in camelCase; only classes begin with a capital.
      camelcase: ['error', { properties: 'never' }],
      'new-cap': ['error', { newIsCap: true, capIsNew: true, capIsNewExceptions: ['UTF8ToString'] }],
    },
  },
  { files: ['web/site/**/*.js', 'bench/web_baseline/*.js'], languageOptions: { globals: globals.browser } },
  { files: ['web/site/worker.js', 'bench/web_baseline/read_worker.js'], languageOptions: { globals: globals.worker } },
  { files: ['web/site/sw.js'], languageOptions: { globals: globals.serviceworker } },
  { files: ['**/*.mjs', 'web/eslint.config.js'], languageOptions: { globals: globals.node } },
  // The tests and the benchmark hand functions to the page, which run there.
  { files: ['web/tests/*.mjs', 'bench/web_browser.mjs', 'bench/web_firefox.mjs'], languageOptions: { globals: { ...globals.browser, axe: 'readonly' } } },
];
