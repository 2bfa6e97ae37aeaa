// A small static server for the browser build: `node scripts/web/serve.mjs DIR [PORT]`.
// Only this machine's loopback address is served unless HOST says otherwise (docs/web.md
// has how to open it on a phone). Prints the address once it listens. Text and the program
// go out gzipped to a browser that takes it (a third of the bytes over a phone's Wi-Fi),
// each file compressed once until it changes.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

const COMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest']);

export function serve(dir, port = 0, host = '127.0.0.1') {
  const root = resolve(dir);
  const gzipped = new Map();  // file -> { key, body }
  const server = createServer(async (req, res) => {
    try {
      let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(root, path));
      // Nothing outside the served folder, whatever the request's dots say.
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), { code: 'ENOENT' });
      const info = await stat(file);
      if (!info.isFile()) throw Object.assign(new Error('not a file'), { code: 'ENOENT' });
      const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                        'Vary': 'Accept-Encoding' };
      let body;
      if (COMPRESSED.has(extname(file)) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const key = `${info.mtimeMs}:${info.size}`;
        let hit = gzipped.get(file);
        if (!hit || hit.key !== key) gzipped.set(file, hit = { key, body: gzipSync(await readFile(file), { level: 9 }) });
        body = hit.body;
        headers['Content-Encoding'] = 'gzip';
      } else {
        body = await readFile(file);
      }
      res.writeHead(200, headers);
      res.end(body);
    } catch (e) {
      res.writeHead(e.code === 'ENOENT' ? 404 : 500, { 'Content-Type': 'text/plain' });
      res.end(e.code === 'ENOENT' ? 'not found\n' : 'error\n');
    }
  });
  return new Promise((done) => server.listen(port, host, () => done(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir = 'build/web', port = '8080'] = process.argv.slice(2);
  const host = process.env.HOST || '127.0.0.1';
  const server = await serve(dir, Number(port), host);
  const shown = host === '0.0.0.0' ? 'localhost' : host;
  console.log(`web: serving ${dir} at http://${shown}:${server.address().port}/ (Ctrl+C stops)`);
}
