// The case series' background run: the module (its code stands before this
// in the same script) runs the command-line program on the page's files in
// its memory file system and posts the rows done, then the outputs.
'use strict';

// As in the page: the module decodes its embedded binary without fetching it.
self.fetch = undefined;

self.onmessage = async (message) => {
  const { args, files, separator, outputs } = message.data;
  try {
    const module = await Talvern_module();
    module.FS.mkdirTree('/series');
    // A method form calls its binding with a typed request instead.
    if (message.data.call) {
      const answer = module[message.data.call](message.data.request, (done) => self.postMessage({ type: 'progress', rows: done }));
      self.postMessage({ type: 'done', answer });
      return;
    }
    for (const [name, bytes] of Object.entries(files)) module.FS.writeFile('/series/' + name, bytes);
    const run = module.runCli(args, separator, (rows) => self.postMessage({ type: 'progress', rows }));
    const written = {};
    for (const name of outputs) {
      if (module.FS.analyzePath('/series/' + name).exists) written[name] = module.FS.readFile('/series/' + name);
    }
    self.postMessage({ type: 'done', status: run.status, messages: run.messages, outputs: written });
  } catch (e) {
    self.postMessage({ type: 'error', message: String(e && e.message ? e.message : e) });
  }
};
