procedure Reset(var Value: Integer);
begin
  Value := 0;
end;

var
  Small: Byte;
begin
  Reset(Small);
end.
