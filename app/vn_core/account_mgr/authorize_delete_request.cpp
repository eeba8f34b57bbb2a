#include "authorize_delete_request.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString formContentType() { return u"application/x-www-form-urlencoded"_s; }

}  // namespace

QString AuthorizeDeleteRequest::getPath() const { return u"/authorize/"_s + _type; }

QCborMap AuthorizeDeleteRequest::getHeaders() const {
  return {{u"Content-Type"_s, formContentType()}};
}

// The client's default content type would otherwise replace the header.
std::optional<QString> AuthorizeDeleteRequest::getContentType() const { return formContentType(); }
