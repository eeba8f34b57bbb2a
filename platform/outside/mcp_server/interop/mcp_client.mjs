// The official MCP client against a running MCP server program: connects over streamable HTTP,
// lists the tools and calls one; prints {"tools": [...names], "schemas": {name: inputSchema},
// "text": "...", "isError": bool} as one JSON line.
// Usage: node mcp_client.mjs <url> <tool> [<arguments as a JSON object>]. The SDK is installed
// (npm ci) into the folder VN_MCP_INTEROP_DIR names, outside the clone. VN_MCP_BEARER, when set,
// is sent as "Authorization: Bearer <it>" with every request, as an assistant's configuration does.
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [url, tool, argumentText] = process.argv.slice(2);
const root = process.env.VN_MCP_INTEROP_DIR;
if (!url || !tool || !root) {
  console.error('usage: VN_MCP_INTEROP_DIR=<folder> node mcp_client.mjs <url> <tool> [<arguments JSON>]');
  process.exit(2);
}
const toolArguments = argumentText ? JSON.parse(argumentText) : {};
const sdk = (file) => pathToFileURL(path.join(root, 'node_modules/@modelcontextprotocol/sdk/dist/esm', file)).href;
const { Client } = await import(sdk('client/index.js'));
const { StreamableHTTPClientTransport } = await import(sdk('client/streamableHttp.js'));

const client = new Client({ name: 'vornic-interop', version: '1.0.0' });
const bearer = process.env.VN_MCP_BEARER;
const requestInit = bearer ? { headers: { Authorization: `Bearer ${bearer}` } } : undefined;
await client.connect(new StreamableHTTPClientTransport(new URL(url), { requestInit }));
const listed = await client.listTools();
const called = await client.callTool({ name: tool, arguments: toolArguments });
const text = (called.content ?? []).filter((part) => part.type === 'text').map((part) => part.text).join('\n');
const schemas = Object.fromEntries(listed.tools.map((t) => [t.name, t.inputSchema]));
console.log(JSON.stringify({ tools: listed.tools.map((t) => t.name), schemas, text, isError: called.isError === true }));
await client.close();
