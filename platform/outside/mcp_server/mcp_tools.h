#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

// One MCP tool of the program: the tool-server route it calls and the JSON Schema of its
// arguments, which an assistant reads from "tools/list" and which every call is checked against.
struct McpTool {
  QString name;
  QString description;
  QByteArray method;
  QByteArray path;
  QJsonObject inputSchema;
};

// One tool per tool-server route, in the routes' order.
const QList<McpTool>& mcpTools();

// Empty when `arguments` fit `schema`; otherwise what is wrong, naming the argument ("clicks must
// be at least 0"). Covers the parts of JSON Schema the tools use: type, properties, required,
// anyOf of required lists, enum, minimum, maximum, minLength, items, minItems,
// additionalProperties false.
QString mcpArgumentError(const QJsonObject& schema, const QJsonObject& arguments);
