.pragma library

// What a TestHttpServer recorded, by method and target (path and query).

// The requests of method for target.
function count(server, method, target) {
    var found = 0;
    for (var i = 0; i < server.requests.length; ++i)
        if (server.requests[i] === target && server.methods[i] === method)
            ++found;
    return found;
}

// The header lines of the last request of method for target; none when there is none.
function lastHeaders(server, method, target) {
    for (var i = server.requests.length - 1; i >= 0; --i)
        if (server.requests[i] === target && server.methods[i] === method)
            return server.headers[i];
    return [];
}
